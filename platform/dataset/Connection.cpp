/*
 * Implements Connection through a private Impl that holds the settings, the registered Qt
 * connection name, the SQL dialect and the transaction and busy state. A statement goes from
 * select or execute through observedRun, which times it and masks it for the observer, to run. run
 * opens on demand, has the dialect translate named parameters to positional ones, and calls
 * attempt to prepare, bind, execute and stream converted rows into a RowSink. Outside a
 * transaction, a failure that looks like a lost link gets one reconnect and one more attempt. Any
 * setter that really changes a connection setting forgets the snapshot and closes first, so the
 * next statement connects with the new values.
 */
#include "Connection.h"

#include "DatabaseError.h"
#include "Snapshot.h"
#include "SqlParams.h"
#include "Values.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <utility>
#include <atomic>

namespace dataset {

namespace {

// Connection names are process-wide and the host may hold connections of its own.
QString nextConnectionName() {
    // Static and atomic, so each Impl in the process gets a distinct name even across threads;
    // QSqlDatabase keys its registry on this name.
    static std::atomic<quint64> counter{0};
    return QStringLiteral("dataset::Connection#%1").arg(++counter);
}

// Prefixes the context with ": " only when one is given, and passes the native error code on
// unchanged.
DatabaseError toError(const QSqlError& error, const QString& context) {
    // The database's own words (an ORA- message); the driver's generic note in
    // English ("Unable to fetch row") only when the database said nothing.
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    // Reached only when both the database and the driver gave empty text.
    if (text.isEmpty())
        text = QStringLiteral("erro desconhecido");
    return DatabaseError(context.isEmpty() ? text : context + QStringLiteral(": ") + text, error.nativeErrorCode());
}

// The value bound to a parameter of the text, by name ignoring case.
const QVariant& boundValue(const BoundParams& bound, const QString& name) {
    // Linear search where the first match wins. A missing name throws before anything executes:
    // run builds every value before attempt, and in runEach the throw reaches the RowFailure
    // callback like any other failing set.
    for (const BoundParam& p : bound)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.value;
    throw DatabaseError(QStringLiteral("Parâmetro \"%1\" não informado").arg(name));
}

// A failed attempt that may deserve one reconnect.
struct Failure {
    QSqlError error;
};

}  // namespace

struct Connection::Impl {
    Connection& self;
    QString driverName;
    QString database;
    QString userName;
    QString password;
    QStringList params;  // NAME=VALUE
    int rowsPerFetch = 50;
    TypeMapRules rules;
    std::function<void(Connection&)> beforeConnect;
    std::function<void(Connection&)> afterConnect;
    StatementObserver observer;
    BusyHandler busy;
    // The dialect receives this object's address, so it must stay put. It does, because Impl lives
    // behind a unique_ptr and is never moved. It routes the dialect's progress calls through the
    // 20 ms throttle.
    std::function<bool()> busyCheck = [this] { return stillWanted(); };  // what the dialect calls
    QElapsedTimer sinceBusy;
    // Set when the busy handler says no. run clears it before each attempt and consumes it with
    // std::exchange to tell an interrupt apart from a database error.
    bool interrupted = false;
    bool snapshotReuse = true;
    bool inTransaction = false;
    // Not owned; Snapshot attaches it through attachSnapshot and it may be null.
    SnapshotCache* snapshot = nullptr;
    int observedRun(const QString& sql, const BoundParams& params, RowSink* sink);

    std::unique_ptr<SqlDialect> dialect;
    const QString connectionName = nextConnectionName();
    // Empty means no QSqlDatabase entry exists under connectionName, so db() returns an invalid
    // handle instead of asking the registry.
    QString registeredQtDriver;  // Qt driver the connection name is registered with
    bool open = false;

    explicit Impl(Connection& s) : self(s) {}

    QSqlDatabase db() const {
        return registeredQtDriver.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(connectionName, false);
    }

    // The key is the text before the first '=', or the whole entry when there is none, compared
    // trimmed and ignoring case. For example " User = x" matches "user". The first matching entry
    // wins.
    int paramIndex(const QString& name) const {
        for (int i = 0; i < params.size(); ++i) {
            const QString& entry = params[i];
            const qsizetype eq = entry.indexOf(u'=');
            const QStringView key = eq < 0 ? QStringView(entry) : QStringView(entry).left(eq);
            if (key.trimmed().compare(QStringView(name).trimmed(), Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    // The snapshot is forgotten even while closed, because its rows came from the old settings.
    void closeForChange() {
        if (snapshot)
            snapshot->forget();  // another database, or another session
        if (open)
            self.close();
    }

    // The busy handler, at most every 20 ms; once it said no, the statement is over.
    bool stillWanted() {
        if (!busy || interrupted)
            return !interrupted;
        if (sinceBusy.isValid() && sinceBusy.elapsed() < 20)
            return true;
        sinceBusy.restart();
        interrupted = !busy();
        return !interrupted;
    }

    // A DatabaseError from createDialect propagates from here, whereas dialect() below turns it
    // into null.
    void ensureDialect() {
        if (!dialect)
            dialect = createDialect(driverName);
    }

    void doOpen() {
        // This runs before the dialect is chosen, so a handler that changes the driver name
        // through its setter, which resets the dialect, still takes effect for this open.
        if (beforeConnect)
            beforeConnect(self);
        ensureDialect();
        const QString qtDriver = dialect->qtDriver();
        // The named entry is replaced only when the Qt driver changes, and removed first because
        // addDatabase reuses the same name. The name is recorded even when the driver is missing,
        // so the destructor still removes the entry.
        if (registeredQtDriver != qtDriver) {
            if (!registeredQtDriver.isEmpty())
                QSqlDatabase::removeDatabase(connectionName);
            registeredQtDriver.clear();
            QSqlDatabase added = QSqlDatabase::addDatabase(qtDriver, connectionName);
            registeredQtDriver = qtDriver;
            if (!added.isValid())
                throw DatabaseError(QStringLiteral("Driver %1 não está disponível nesta instalação").arg(qtDriver));
        }
        QSqlDatabase database_ = db();
        if (!database_.isValid())
            throw DatabaseError(QStringLiteral("Driver %1 não está disponível nesta instalação").arg(qtDriver));
        database_.setDatabaseName(database);
        database_.setUserName(userName);
        database_.setPassword(password);
        // Rows per round trip where the driver takes it; others fetch as they like.
        if (qtDriver == u"QOCI")
            database_.setConnectOptions(QStringLiteral("OCI_ATTR_PREFETCH_ROWS=%1").arg(rowsPerFetch));
        else
            database_.setConnectOptions();
        dialect->beforeOpen(database_, self);
        if (!database_.open())
            throw toError(database_.lastError(), QStringLiteral("Falha ao conectar ao banco de dados"));
        // If afterOpen throws, the link is closed again and open stays false, so the next
        // statement retries the whole open.
        try {
            dialect->afterOpen(database_, self);
        } catch (...) {
            dialect->beforeClose(database_);
            database_.close();
            throw;
        }
        open = true;
        // The busy hook is installed on every open because the dialect may be a fresh one after a
        // driver change.
        dialect->setBusyHandler(busy ? &busyCheck : nullptr);
        // The session set-up may fail; the link stays open with what it did.
        if (afterConnect)
            afterConnect(self);
    }

    void doClose() {
        if (!open)
            return;
        // The flags are cleared before the dialect is called, so a throwing beforeClose still
        // leaves the object closed.
        open = false;
        inTransaction = false;  // closing the link drops what was not committed
        QSqlDatabase database_ = db();
        if (database_.isValid()) {
            if (database_.isOpen() && dialect)
                dialect->beforeClose(database_);
            database_.close();
        }
    }

    void reconnect() {
        doClose();
        doOpen();
    }

    // Opens when closed, and re-establishes a link that went away behind our back.
    void ensureOpen() {
        if (!open)
            doOpen();
        else if (!db().isOpen()) {
            if (inTransaction)  // a new link would quietly lose what the transaction did
                throw DatabaseError(QStringLiteral("A conexão com o banco de dados caiu durante a transação"));
            reconnect();
        }
    }

    // Returns false with *error set on a database failure, or false with no error when the busy
    // handler interrupted the fetch. Without a sink *affected gets numRowsAffected, which Qt
    // reports as -1 when unknown. With a sink *affected is left untouched, so select yields 0.
    // sink->end runs only after a complete fetch.
    bool attempt(const PositionalSql& statement, const QVariantList& values, RowSink* sink, int* affected,
                 QSqlError* error) {
        QSqlQuery query(db());
        query.setForwardOnly(true);
        if (!query.prepare(statement.text)) {
            *error = query.lastError();
            return false;
        }
        for (const QVariant& v : values)
            query.addBindValue(v);
        if (!query.exec()) {
            *error = query.lastError();
            return false;
        }
        if (!sink) {
            *affected = query.numRowsAffected();
            return true;
        }
        // Columns are described from the driver's types. Type map rules then decide the delivered
        // type, into which each value is converted in place.
        const QVector<ColumnInfo> source = dialect->describeColumns(query);
        QVector<ColumnInfo> delivered = source;
        for (ColumnInfo& c : delivered)
            c.type = applyTypeMapRules(rules, c.type, c.precision, c.scale);
        sink->begin(delivered);
        const int count = int(source.size());
        // Whether a column needs the dialect's readValue is looked up once per column, not once
        // per cell.
        std::vector<char> reads(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            reads[size_t(i)] = dialect->readsValue(source[i]);
        QVariant value;
        while (query.next()) {
            if (busy && !stillWanted())
                return false;
            for (int i = 0; i < count; ++i) {
                value = query.value(i);
                if (reads[size_t(i)])
                    value = dialect->readValue(value, source[i]);
                toDeliveredTypeInPlace(value, delivered[i].type);
                sink->addValue(i, value);
            }
            sink->endRow();
        }
        if (query.lastError().isValid()) {
            *error = query.lastError();
            return false;
        }
        sink->end();
        return true;
    }

    int run(const QString& sql, const BoundParams& bound, RowSink* sink) {
        ensureOpen();
        // Gives the dialect the runtime type of each bound value, keyed by the upper-cased name,
        // for translating the statement.
        QHash<QString, int> bindTypes;
        for (const BoundParam& p : bound)
            bindTypes.insert(p.name.toUpper(), p.value.typeId());
        const PositionalSql statement = toPositional(dialect->translate(sql, bindTypes));
        QVariantList values;
        values.reserve(statement.names.size());
        for (const QString& name : statement.names)
            values.append(dialect->bindValue(boundValue(bound, name)));
        int affected = 0;
        QSqlError error;
        interrupted = false;
        if (attempt(statement, values, sink, &affected, &error))
            return affected;
        if (std::exchange(interrupted, false))
            throw StatementInterrupted();
        // There is no retry inside a transaction, since a new link would lack its earlier work.
        // The error is cleared so that a second failure reports only its own cause.
        if (!inTransaction && (dialect->isConnectionLost(error) || !db().isOpen())) {
            reconnect();
            error = QSqlError();
            if (attempt(statement, values, sink, &affected, &error))
                return affected;
        }
        throw toError(error, {});
    }
    int runEach(const QString& sql, const std::vector<BoundParams>& sets, const RowFailure& failed);
};

Connection::Connection() : d(std::make_unique<Impl>(*this)) {}

// The link is closed before the named Qt entry is removed.
Connection::~Connection() {
    d->doClose();
    if (!d->registeredQtDriver.isEmpty())
        QSqlDatabase::removeDatabase(d->connectionName);
}

// Setting the same value is a no-op and keeps the link. A new driver also drops the dialect, so
// the next open creates one for it.
void Connection::setDriverName(const QString& name) {
    if (name == d->driverName)
        return;
    d->closeForChange();
    d->driverName = name;
    d->dialect.reset();
}
QString Connection::driverName() const { return d->driverName; }

void Connection::setDatabase(const QString& database) {
    if (database == d->database)
        return;
    d->closeForChange();
    d->database = database;
}
QString Connection::database() const { return d->database; }

void Connection::setUserName(const QString& user) {
    if (user == d->userName)
        return;
    d->closeForChange();
    d->userName = user;
}
QString Connection::userName() const { return d->userName; }

void Connection::setPassword(const QString& password) {
    if (password == d->password)
        return;
    d->closeForChange();
    d->password = password;
}
QString Connection::password() const { return d->password; }

// Returns the text after the first '='. Both an absent name and an entry without '=' give an empty
// string; hasParam tells them apart.
QString Connection::param(const QString& name) const {
    const int i = d->paramIndex(name);
    if (i < 0)
        return {};
    const QString& entry = d->params[i];
    const qsizetype eq = entry.indexOf(u'=');
    return eq < 0 ? QString() : entry.mid(eq + 1);
}

bool Connection::hasParam(const QString& name) const { return d->paramIndex(name) >= 0; }

// An existing entry keeps its own key spelling and only its value changes, so "Role=a" with
// setParam("ROLE", "b") becomes "Role=b".
void Connection::setParam(const QString& name, const QString& value) {
    const int i = d->paramIndex(name);
    if (i >= 0 && param(name) == value)
        return;
    d->closeForChange();
    if (i >= 0)
        d->params[i] = d->params[i].left(d->params[i].indexOf(u'=')) + u'=' + value;
    else
        d->params.append(name + u'=' + value);
}

void Connection::removeParam(const QString& name) {
    const int i = d->paramIndex(name);
    if (i < 0)
        return;
    d->closeForChange();
    d->params.removeAt(i);
}

QStringList Connection::paramList() const { return d->params; }

// The comparison is of the whole list in order, so reordering the same entries still closes the
// connection.
void Connection::setParamList(const QStringList& entries) {
    if (entries == d->params)
        return;
    d->closeForChange();
    d->params = entries;
}

void Connection::setRowsPerFetch(int rows) {
    // Values below 1 become 1; for example 0 is stored as 1. The setting reaches the driver only
    // when the connection opens, hence the close.
    rows = qMax(1, rows);
    if (rows == d->rowsPerFetch)
        return;
    d->closeForChange();
    d->rowsPerFetch = rows;
}
int Connection::rowsPerFetch() const { return d->rowsPerFetch; }

// Does not close; the rules apply from the next fetch on.
void Connection::setTypeMapRules(TypeMapRules rules) { d->rules = std::move(rules); }
const TypeMapRules& Connection::typeMapRules() const { return d->rules; }

void Connection::setBeforeConnect(std::function<void(Connection&)> handler) { d->beforeConnect = std::move(handler); }
void Connection::setAfterConnect(std::function<void(Connection&)> handler) { d->afterConnect = std::move(handler); }

// Does nothing when already open, even if the link has dropped; ensureOpen is what checks the
// link.
void Connection::open() {
    if (!d->open)
        d->doOpen();
}

void Connection::close() { d->doClose(); }

bool Connection::isOpen() const { return d->open; }

void Connection::setStatementObserver(StatementObserver observer) { d->observer = std::move(observer); }

// Resetting the flag and the throttle makes the new handler get asked at the first check. An open
// dialect is rewired at once.
void Connection::setBusyHandler(BusyHandler handler) {
    d->busy = std::move(handler);
    d->interrupted = false;
    d->sinceBusy.invalidate();
    if (d->open && d->dialect)
        d->dialect->setBusyHandler(d->busy ? &d->busyCheck : nullptr);
}

// The observer is called only when run returns normally, so failed or interrupted statements are
// not reported.
int Connection::Impl::observedRun(const QString& sql, const BoundParams& params, RowSink* sink) {
    if (!observer)
        return run(sql, params, sink);
    const auto start = std::chrono::steady_clock::now();
    const int result = run(sql, params, sink);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Whoever watches statements never sees a role password.
    static const QRegularExpression secret(QStringLiteral(R"((\bIDENTIFIED\s+BY\s+)("[^"]*"|\S+))"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Keeps "IDENTIFIED BY " and replaces the next quoted or unquoted token, so "... IDENTIFIED BY
    // \"p w\"" is shown as "... IDENTIFIED BY ***".
    QString shown = sql;
    shown.replace(secret, QStringLiteral("\\1***"));
    observer(shown, params, std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed));
    return result;
}

ResultSet Connection::select(const QString& sql, const BoundParams& params) {
    ResultSetSink sink;
    d->observedRun(sql, params, &sink);
    return std::move(sink.result);
}

void Connection::select(const QString& sql, const BoundParams& params, RowSink& sink) { d->observedRun(sql, params, &sink); }

int Connection::execute(const QString& sql, const BoundParams& params) {
    // What the statement may change is never read back from before it.
    if (d->snapshot)
        d->snapshot->forget();
    return d->observedRun(sql, params, nullptr);
}

// Prepares once and binds by position for each set. Unlike run, this path gives no bind types to
// translate, does no reconnect retry and no busy checks. A failed prepare throws even when a
// callback is given. Only sets that succeeded reach the observer, and a count of -1 adds nothing
// to the total.
int Connection::Impl::runEach(const QString& sql, const std::vector<BoundParams>& sets, const RowFailure& failed) {
    if (sets.empty())
        return 0;
    ensureOpen();
    const PositionalSql statement = toPositional(dialect->translate(sql));
    QSqlQuery query(db());
    if (!query.prepare(statement.text))
        throw toError(query.lastError(), {});
    int affected = 0;
    for (size_t i = 0; i < sets.size(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        try {
            for (int k = 0; k < statement.names.size(); ++k)
                query.bindValue(k, dialect->bindValue(boundValue(sets[i], statement.names[k])));
            if (!query.exec())
                throw toError(query.lastError(), {});
        } catch (const DatabaseError& e) {
            if (!failed)
                throw;
            failed(i, e);
            continue;
        }
        affected += std::max(0, query.numRowsAffected());
        if (observer)
            observer(sql, sets[i], std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start));
    }
    return affected;
}

int Connection::executeEach(const QString& sql, const std::vector<BoundParams>& sets, const RowFailure& failed) {
    if (d->snapshot)
        d->snapshot->forget();
    return d->runEach(sql, sets, failed);
}

void Connection::beginTransaction() {
    // The flag is checked before ensureOpen, so a dropped link can still be reopened here because
    // no transaction is active yet.
    if (d->inTransaction)
        throw DatabaseError(QStringLiteral("Já existe uma transação ativa nesta conexão"));
    d->ensureOpen();
    QSqlDatabase database_ = d->db();
    if (!database_.transaction())
        throw toError(database_.lastError(), QStringLiteral("Falha ao iniciar a transação"));
    d->inTransaction = true;
}

void Connection::commit() {
    if (!d->inTransaction)
        return;
    QSqlDatabase database_ = d->db();
    if (!database_.commit())
        throw toError(database_.lastError(), QStringLiteral("Falha ao confirmar a transação"));
    // The flag is cleared only on success, so after a failed commit rollback still runs.
    d->inTransaction = false;
}

void Connection::rollback() {
    if (!d->inTransaction)
        return;
    // The flag is cleared first and the rollback result is ignored. On a closed link there is
    // nothing to roll back, since closing already dropped the uncommitted work.
    d->inTransaction = false;
    QSqlDatabase database_ = d->db();
    if (database_.isOpen())
        database_.rollback();
}

bool Connection::inTransaction() const { return d->inTransaction; }

void Connection::setSnapshotReuse(bool on) { d->snapshotReuse = on; }
bool Connection::snapshotReuse() const { return d->snapshotReuse; }
// Returns null when reuse is off, even with a cache attached.
SnapshotCache* Connection::snapshot() const { return d->snapshotReuse ? d->snapshot : nullptr; }
void Connection::attachSnapshot(SnapshotCache* cache) { d->snapshot = cache; }

QSqlDatabase Connection::sqlDatabase() const { return d->open ? d->db() : QSqlDatabase(); }

// Creates the dialect lazily. An unknown driver gives null instead of throwing, and the next call
// tries again.
SqlDialect* Connection::dialect() const {
    if (!d->dialect) {
        try {
            d->dialect = createDialect(d->driverName);
        } catch (const DatabaseError&) {
            return nullptr;
        }
    }
    return d->dialect.get();
}

}  // namespace dataset
