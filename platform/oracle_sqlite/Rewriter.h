#pragma once
#include <QString>

namespace oraclesqlite {

class SchemaInfo;

// The SQLite text of one Oracle statement.
struct Translation {
    QString sql;
    bool cacheable = true;  // false for statements that carry a secret (SET ROLE)
};

// Rewrites one Oracle statement into SQLite SQL: (+) outer joins become LEFT
// JOINs in every query block, Oracle built-ins become the adapter's functions,
// dotted routine names become registered functions, unquoted names come back
// upper-case. `schema` may be null (then nothing is looked up). Throws
// dataset::DatabaseError naming the construct it cannot translate.
Translation rewrite(const QString& oracleSql, const SchemaInfo* schema);

}  // namespace oraclesqlite
