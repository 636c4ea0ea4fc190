#include "Schema.h"

#include <sqlite3.h>

namespace oraclesqlite {

bool ColumnDef::isDate() const
{
    const QString t = declType.toUpper();
    return t.startsWith(QLatin1String("DATE")) || t.startsWith(QLatin1String("TIMESTAMP"));
}

namespace {

QString quoteName(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

}  // namespace

std::optional<std::vector<ColumnDef>> SqliteSchemaInfo::tableColumns(const QString& schema, const QString& table) const
{
    const QString key = schema.toUpper() + u'.' + table.toUpper();
    auto it = cache_.constFind(key);
    if (it != cache_.constEnd())
        return *it;
    const QString sql = schema.isEmpty()
        ? QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(table))
        : QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoteName(schema), quoteName(table));
    std::optional<std::vector<ColumnDef>> result;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt, nullptr) == SQLITE_OK) {
        std::vector<ColumnDef> cols;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ColumnDef c;
            // Oracle folds an unquoted name to upper case; a name declared in
            // mixed case can only have been quoted, and keeps its case.
            const QString declared = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
            c.name = declared != declared.toLower() && declared != declared.toUpper() ? declared : declared.toUpper();
            c.declType = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
            cols.push_back(std::move(c));
        }
        if (!cols.empty())
            result = std::move(cols);
    }
    sqlite3_finalize(stmt);
    cache_.insert(key, result);
    return result;
}

bool SqliteSchemaInfo::isSchema(const QString& name) const
{
    sqlite3_stmt* stmt = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db_, "PRAGMA database_list", -1, &stmt, nullptr) == SQLITE_OK) {
        while (!found && sqlite3_step(stmt) == SQLITE_ROW) {
            const QString db = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
            found = db.compare(name, Qt::CaseInsensitive) == 0;
        }
    }
    sqlite3_finalize(stmt);
    return found;
}

}  // namespace oraclesqlite
