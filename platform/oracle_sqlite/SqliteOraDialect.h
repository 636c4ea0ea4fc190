#pragma once
#include "ConnectionSetup.h"
#include "Functions.h"
#include "Rewriter.h"
#include "Schema.h"
#include "platform/dataset/SqlDialect.h"

#include <QHash>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;

namespace oraclesqlite {

// Registers the Oracle dialect on SQLite with the dataset layer under `name`.
// On every connect the driver attaches the file under each of the schema
// names, attaches the private in-memory session schema, installs the Oracle
// built-ins and then runs each hook with the connection's handle.
void registerDriver(const QString& name, SchemaNames schemas, std::vector<ConnectHook> connectHooks = {});

class SqliteOraDialect : public dataset::SqlDialect {
public:
    explicit SqliteOraDialect(SchemaNames schemas, std::vector<ConnectHook> hooks = {});
    ~SqliteOraDialect() override;

    QString qtDriver() const override { return QStringLiteral("QSQLITE"); }
    void beforeOpen(QSqlDatabase& db, const dataset::Connection& connection) override;
    void afterOpen(QSqlDatabase& db, const dataset::Connection& connection) override;
    void beforeClose(QSqlDatabase& db) override;
    QString translate(const QString& sql) override;
    QString translate(const QString& sql, const QHash<QString, int>& bindTypes) override;
    QVariant bindValue(const QVariant& value) const override;
    QVector<dataset::ColumnInfo> describeColumns(QSqlQuery& query) override;
    QVariant readValue(const QVariant& raw, const dataset::ColumnInfo& column) const override;
    bool isConnectionLost(const QSqlError& error) const override;
    void setBusyHandler(const std::function<bool()>* handler) override;

    // Prepares a connection opened by other means (tests, tools): the same
    // steps as afterOpen. `path` is the database file.
    void setUpConnection(sqlite3* db, const QString& path, const QString& user);
    sqlite3* handle() const { return db_; }

private:
    SchemaNames schemas_;
    std::vector<ConnectHook> hooks_;
    sqlite3* db_ = nullptr;
    const std::function<bool()>* busy_ = nullptr;  // see setBusyHandler
    std::unique_ptr<SessionState> state_;
    std::unique_ptr<SqliteSchemaInfo> schema_;
    QHash<QString, QString> cache_;
};

// What a parameter bound with a value of this QMetaType id is to the rewriter.
BindType bindTypeOf(int metaType);

// The column type a declared SQLite column type stands for, as Oracle's describe would give it.
dataset::ColumnInfo columnInfoFromDecl(const QString& name, const QString& declType);

}  // namespace oraclesqlite
