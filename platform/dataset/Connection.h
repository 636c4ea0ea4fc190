#pragma once
#include "DataType.h"
#include "ResultSet.h"
#include "RowSink.h"
#include "SqlDialect.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace dataset {

class DatabaseError;
class SnapshotCache;

// A bound value for one named parameter. The name is compared ignoring case.
struct BoundParam {
    QString name;
    QVariant value;  // null QVariant of the right type for NULL
};
using BoundParams = std::vector<BoundParam>;

// A database connection with a parameter list, connect on first use and one
// transparent reconnect after a lost link.
//
// Changing any setting (driver, database, user, password, a parameter) while
// open closes the connection first; the next statement connects again and the
// after-connect callback runs again.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setDriverName(const QString& name);  // see registerDriver()
    QString driverName() const;
    void setDatabase(const QString& database);
    QString database() const;
    void setUserName(const QString& user);
    QString userName() const;
    void setPassword(const QString& password);  // never logged nor shown
    QString password() const;

    // NAME=VALUE parameter list; names compared ignoring case.
    QString param(const QString& name) const;          // empty when absent
    bool hasParam(const QString& name) const;
    void setParam(const QString& name, const QString& value);
    void removeParam(const QString& name);
    QStringList paramList() const;                     // "NAME=VALUE" entries in order
    void setParamList(const QStringList& entries);     // replaces the whole list

    void setRowsPerFetch(int rows);
    int rowsPerFetch() const;
    void setTypeMapRules(TypeMapRules rules);
    const TypeMapRules& typeMapRules() const;

    void setBeforeConnect(std::function<void(Connection&)> handler);
    void setAfterConnect(std::function<void(Connection&)> handler);

    // Called after each statement that ran to the end (rows fetched and handed
    // on), with its text, its bound values and the time it took: for
    // monitoring and profiling. A role password in the text reaches it masked.
    using StatementObserver =
        std::function<void(const QString& sql, const BoundParams& params, std::chrono::nanoseconds elapsed)>;
    void setStatementObserver(StatementObserver observer);

    // Called every so often while a statement runs: between the rows fetched
    // and, where the driver allows (SQLite), while the database works on it,
    // at most every 20 ms; so that the one UI thread can answer its user
    // meanwhile (a window handles its events there). Returning false
    // interrupts the statement, which then throws StatementInterrupted.
    using BusyHandler = std::function<bool()>;
    void setBusyHandler(BusyHandler handler);

    // An explicit transaction (see Transaction for the scoped form); without
    // one every statement commits on its own.
    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    void open();    // throws DatabaseError
    void close();
    bool isOpen() const;

    // Run a statement (connecting first when closed; one reconnect and retry
    // after a lost link). Throws DatabaseError.
    ResultSet select(const QString& sql, const BoundParams& params);
    int execute(const QString& sql, const BoundParams& params);  // rows affected
    // Runs one statement once per set of values, prepared once. Without
    // `failed` the first failing set throws; with it, each failing set is
    // reported there (by its position) and the rest still run. Returns rows affected.
    using RowFailure = std::function<void(size_t index, const DatabaseError& error)>;
    int executeEach(const QString& sql, const std::vector<BoundParams>& sets, const RowFailure& failed = {});
    // Same as select(), handing the rows to `sink` as they are fetched.
    void select(const QString& sql, const BoundParams& params, RowSink& sink);

    // Reuse of fetched rows within one report generation (see Snapshot.h): on
    // by default; switched off, every open fetches again, one statement per
    // open, as a comparison baseline.
    void setSnapshotReuse(bool on);
    bool snapshotReuse() const;
    // The generation's kept results, or null outside a generation (or with reuse off).
    SnapshotCache* snapshot() const;

    // The underlying Qt connection (valid while open) and the driver's dialect.
    QSqlDatabase sqlDatabase() const;
    SqlDialect* dialect() const;

private:
    friend class Snapshot;
    void attachSnapshot(SnapshotCache* cache);

    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace dataset
