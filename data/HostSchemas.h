#pragma once
#include "platform/oracle_sqlite/SchemaNames.h"

// The host database's schemas as the system's statements name them: the
// tables live in ZOLTA_PEC, ZOLTA_MAT, ZOLTA_PCP and ZOLTA_FIS, and ZOLTA holds
// each session's own working tables (CLAUSULA_IN). Handed to the Oracle
// dialect on SQLite by whoever registers it for the system.
inline oraclesqlite::SchemaNames hostSchemaNames()
{
    return {{QStringLiteral("ZOLTA_PEC"), QStringLiteral("ZOLTA_MAT"), QStringLiteral("ZOLTA_PCP"),
             QStringLiteral("ZOLTA_FIS")},
            QStringLiteral("ZOLTA")};
}
