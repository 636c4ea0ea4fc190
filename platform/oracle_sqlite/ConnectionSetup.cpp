/*
 * Makes a freshly opened SQLite connection behave like an Oracle session. prepareConnection turns
 * off double-quoted string literals, attaches the main database file again under each configured
 * schema name, adds a private in-memory session schema, creates DUAL, registers the Oracle
 * functions with the SessionState, runs the hooks and installs a statement trace. The trace
 * callback shares that SessionState and calls beginStatement whenever a statement starts while no
 * other statement of the connection is busy. releaseConnection removes that trace, which keeps
 * holding the raw state pointer.
 */
#include "ConnectionSetup.h"

#include "platform/dataset/DatabaseError.h"

#include <QStringList>
#include <sqlite3.h>

namespace oraclesqlite {

namespace {

// Runs SQL that returns no rows. On failure it takes SQLite's error text, or the connection's last
// message when none came back, then frees it and throws DatabaseError.
void exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const QString message = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
        sqlite3_free(err);
        throw dataset::DatabaseError(QStringLiteral("Falha ao preparar a conexão SQLite: %1").arg(message));
    }
}

void attach(sqlite3* db, const QString& path, const QString& schema)
{
    // The path is bound as a parameter, so quotes in it need no escaping. The schema name can't be
    // bound, so it goes into a double-quoted identifier.
    const QByteArray sql = QStringLiteral("ATTACH DATABASE ?1 AS \"%1\"").arg(schema).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray p = path.toUtf8();
        sqlite3_bind_text(stmt, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
    // A failed prepare leaves its error code in rc and reaches the same throw as a failed step.
    // Finalize has already run on the statement, which is null if prepare failed.
    if (rc != SQLITE_DONE && rc != SQLITE_OK)
        throw dataset::DatabaseError(QStringLiteral("Falha ao anexar o esquema %1: %2").arg(schema, QString::fromUtf8(sqlite3_errmsg(db))));
}

// A statement that starts while no other statement of the connection is
// running is a new top-level statement: it gets a fresh SYSDATE. Statements
// run from inside a routine (while the caller is busy) keep the caller's.
int traceStatement(unsigned, void* ctx, void* p, void*)
{
    auto* state = static_cast<SessionState*>(ctx);
    auto* stmt = static_cast<sqlite3_stmt*>(p);
    sqlite3* db = sqlite3_db_handle(stmt);
    // Any other busy statement means this one was started from inside a running statement, for
    // example a routine, so the clock is left alone.
    for (sqlite3_stmt* other = sqlite3_next_stmt(db, nullptr); other; other = sqlite3_next_stmt(db, other))
        if (other != stmt && sqlite3_stmt_busy(other))
            return 0;
    beginStatement(*state);
    return 0;
}

}  // namespace

void prepareConnection(sqlite3* db, const QString& path, SessionState* state, const SchemaNames& schemas,
                       const std::vector<ConnectHook>& hooks)
{
    // A misspelt "Column" must fail instead of becoming a text literal.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // The file name SQLite reports comes first. An empty name falls back to path, and with neither
    // the connection is refused, because every file schema attaches that same file.
    const char* mainFile = sqlite3_db_filename(db, "main");
    const QString file = mainFile && *mainFile ? QString::fromUtf8(mainFile) : path;
    if (file.isEmpty())
        throw dataset::DatabaseError(QStringLiteral("A conexão SQLite precisa de um arquivo de banco de dados"));
    for (const QString& schema : schemas.fileSchemas)
        attach(db, file, schema);
    // A separate in-memory database, so whatever it holds stays private to this connection.
    if (!schemas.sessionSchema.isEmpty())
        attach(db, QStringLiteral(":memory:"), schemas.sessionSchema);
    // A temp view lives only for this connection, and IF NOT EXISTS lets setup run twice on one
    // handle.
    exec(db, "CREATE TEMP VIEW IF NOT EXISTS DUAL AS SELECT 'X' AS DUMMY");
    if (!installFunctions(db, state))
        throw dataset::DatabaseError(QStringLiteral("Falha ao registrar as funções Oracle: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
    // Installed after the setup statements above, so they never reach traceStatement.
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traceStatement, state);
    for (const ConnectHook& hook : hooks)
        hook(db);
}

void releaseConnection(sqlite3* db)
{
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
}

}  // namespace oraclesqlite
