#pragma once
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

struct sqlite3;

namespace oraclesqlite {

struct ColumnDef {
    QString name;      // upper case as Oracle would report an unquoted column
    QString declType;  // as declared, e.g. "DATE", "NUMBER(10,2)", "VARCHAR2(40)"
    bool isDate() const;
};

// What the rewriter may ask about the database: the columns of a table and
// whether a name is a schema. Used to resolve unqualified columns, to read
// 'dd/mm/yyyy' text compared with a DATE column as a date and to expand *.
class SchemaInfo {
public:
    virtual ~SchemaInfo() = default;
    // Empty schema = search as the database does. nullopt when the table is unknown.
    virtual std::optional<std::vector<ColumnDef>> tableColumns(const QString& schema, const QString& table) const = 0;
    virtual bool isSchema(const QString& name) const = 0;
};

// Reads table definitions from a live SQLite connection, caching them.
class SqliteSchemaInfo : public SchemaInfo {
public:
    explicit SqliteSchemaInfo(sqlite3* db) : db_(db) {}
    std::optional<std::vector<ColumnDef>> tableColumns(const QString& schema, const QString& table) const override;
    bool isSchema(const QString& name) const override;
    void clear() { cache_.clear(); }

private:
    sqlite3* db_;
    mutable QHash<QString, std::optional<std::vector<ColumnDef>>> cache_;
};

}  // namespace oraclesqlite
