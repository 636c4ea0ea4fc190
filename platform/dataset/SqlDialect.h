#pragma once
#include "ResultSet.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

class QSqlQuery;

namespace dataset {

class Connection;

// What a database driver adds on top of a Qt SQL driver: the Oracle dialect on
// SQLite translates statements and fixes result metadata; the Oracle driver
// itself needs nothing and uses PassThroughDialect.
class SqlDialect {
public:
    virtual ~SqlDialect() = default;

    // Name of the Qt SQL driver to open ("QOCI", "QODBC", "QSQLITE").
    virtual QString qtDriver() const = 0;

    // Called with the name, user and options set, just before QSqlDatabase::open();
    // may refuse (DatabaseError) or adjust how the driver opens the database.
    virtual void beforeOpen(QSqlDatabase& db, const Connection& connection) { (void)db; (void)connection; }

    // Called after QSqlDatabase::open() succeeded, before the after-connect callback.
    virtual void afterOpen(QSqlDatabase& db, const Connection& connection) { (void)db; (void)connection; }

    // Called before the underlying database is closed.
    virtual void beforeClose(QSqlDatabase& db) { (void)db; }

    // Turns the statement the application wrote into what the Qt driver runs.
    // Named parameters (:NAME) are kept. Throws dataset::DatabaseError with a
    // message naming the construct when the statement cannot be translated.
    virtual QString translate(const QString& sql) { return sql; }

    // The same, knowing what each named parameter is bound as (upper-case name
    // -> QMetaType id), for a dialect whose translation depends on it.
    virtual QString translate(const QString& sql, const QHash<QString, int>& bindTypes)
    {
        (void)bindTypes;
        return translate(sql);
    }

    // Value handed to the Qt driver for a bound parameter.
    virtual QVariant bindValue(const QVariant& value) const { return value; }

    // Column metadata of an executed statement (name, source type, precision,
    // scale) before the mapping rules; the default reads QSqlRecord/QSqlField.
    virtual QVector<ColumnInfo> describeColumns(QSqlQuery& query);

    // Converts a value read from the Qt driver into the column's source type.
    virtual QVariant readValue(const QVariant& raw, const ColumnInfo& column) const { (void)column; return raw; }

    // False when readValue() would hand back the driver's value unchanged for
    // this column, so the fetch loop can skip the call. Asked once per column.
    virtual bool readsValue(const ColumnInfo& column) const { (void)column; return true; }

    // True when the error means the link to the server was lost (worth one reconnect).
    virtual bool isConnectionLost(const QSqlError& error) const;

    // Calls `handler` now and then while the open connection works on a
    // statement, and interrupts the statement when it returns false; null
    // removes it. The handler outlives its installation. Default: not offered.
    virtual void setBusyHandler(const std::function<bool()>* handler) { (void)handler; }
};

// Registry of drivers by the name a connection is configured with ("Ora", "SQLiteOra", ...).
using DialectFactory = std::function<std::unique_ptr<SqlDialect>()>;
void registerDriver(const QString& name, DialectFactory factory);
std::unique_ptr<SqlDialect> createDialect(const QString& driverName);  // throws DatabaseError if unknown

}  // namespace dataset
