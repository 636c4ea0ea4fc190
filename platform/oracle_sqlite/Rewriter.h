#pragma once
#include <QHash>
#include <QString>

namespace oraclesqlite {

class SchemaInfo;

// The SQLite text of one Oracle statement.
struct Translation {
    QString sql;
    bool cacheable = true;  // false for statements that carry a secret (SET ROLE)
};

// What a bind variable was bound as; a DATE bind is a DATE in arithmetic and
// comparisons. Keyed by the upper-case name.
enum class BindType { Unknown, Number, Text, Date };
using BindTypes = QHash<QString, BindType>;

// Rewrites one Oracle statement into SQLite SQL: (+) outer joins become LEFT
// JOINs in every query block, Oracle built-ins become the adapter's functions,
// dotted routine names become registered functions, unquoted names come back
// upper-case. `schema` may be null (then nothing is looked up). Throws
// dataset::DatabaseError naming the construct it cannot translate.
Translation rewrite(const QString& oracleSql, const SchemaInfo* schema, const BindTypes& binds = {});

}  // namespace oraclesqlite
