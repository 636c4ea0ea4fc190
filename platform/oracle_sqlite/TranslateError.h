#pragma once
#include "platform/dataset/DatabaseError.h"

#include <QString>

namespace oraclesqlite {

// The error of a statement the adapter cannot translate: it names the construct
// and where it starts, and nothing of the statement is run.
inline dataset::DatabaseError translateError(const QString& construct, int position = -1)
{
    QString message = QStringLiteral("Instrução Oracle não suportada pelo adaptador SQLite: %1").arg(construct);
    if (position >= 0)
        message += QStringLiteral(" (posição %1)").arg(position + 1);
    return dataset::DatabaseError(message, QStringLiteral("SQLITE-ORA"));
}

}  // namespace oraclesqlite
