#pragma once
// A real SQLite file prepared as the Oracle dialect prepares its connections,
// plus a plain SQLite connection to the same file, for running Oracle
// statements through the rewriter with the sqlite3 C API.
#include "data/HostSchemas.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/oracle_sqlite/ConnectionSetup.h"
#include "platform/oracle_sqlite/Rewriter.h"
#include "platform/oracle_sqlite/Schema.h"
#include "platform/oracle_sqlite/SqliteLimits.h"
#include "platform/oracle_sqlite/SqliteOraDialect.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>

namespace oratest {

struct Result {
    QStringList columns;
    QStringList rows;  // each row "v1|v2|..."; NULL as "~"
    QString joined() const { return rows.join(u';'); }
};

using Binds = std::map<QString, QVariant>;

inline QString cellText(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL: return QStringLiteral("~");
    case SQLITE_INTEGER: return QString::number(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT: return QString::number(sqlite3_column_double(stmt, i), 'g', 15);
    default: return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
    }
}

// Runs SQLite text with named binds (names as in the text); throws std::runtime_error.
inline Result runSqlite(sqlite3* db, const QString& sql, const Binds& binds = {})
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK) {
        const std::string msg = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        throw std::runtime_error(msg + " in: " + sql.toStdString());
    }
    for (const auto& [name, value] : binds) {
        const int idx = sqlite3_bind_parameter_index(stmt, (u':' + name).toUtf8().constData());
        if (idx == 0)
            continue;
        if (value.isNull())
            sqlite3_bind_null(stmt, idx);
        else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(stmt, idx, value.toLongLong());
        else if (value.typeId() == QMetaType::Double)
            sqlite3_bind_double(stmt, idx, value.toDouble());
        else {
            const QByteArray t = value.toString().toUtf8();
            sqlite3_bind_text(stmt, idx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
    }
    Result r;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i)
        r.columns << QString::fromUtf8(sqlite3_column_name(stmt, i));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QStringList cells;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            cells << cellText(stmt, i);
        r.rows << cells.join(u'|');
    }
    if (rc != SQLITE_DONE) {
        const std::string msg = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        throw std::runtime_error(msg);
    }
    sqlite3_finalize(stmt);
    return r;
}

class OraTestDb {
public:
    explicit OraTestDb(const char* schemaSql, std::vector<oraclesqlite::ConnectHook> hooks = {})
    {
        if (!dir_.isValid())
            throw std::runtime_error("no temporary folder");
        path_ = dir_.filePath(QStringLiteral("host.db"));
        sqlite3* setup = open();
        exec(setup, "PRAGMA synchronous = OFF; BEGIN");
        exec(setup, schemaSql);
        exec(setup, "COMMIT");
        sqlite3_close(setup);
        db_ = open();
        state_ = std::make_unique<oraclesqlite::SessionState>();
        state_->user = QStringLiteral("ZOLTA_APP");
        const oraclesqlite::SchemaNames schemas = hostSchemaNames();
        oraclesqlite::prepareConnection(db_, path_, state_.get(), schemas, hooks);
        schema_ = std::make_unique<oraclesqlite::SqliteSchemaInfo>(db_);
        plain_ = open();
        for (const QString& s : schemas.fileSchemas)
            exec(plain_, QStringLiteral("ATTACH DATABASE '%1' AS %2").arg(path_, s).toUtf8().constData());
        exec(plain_, QStringLiteral("ATTACH DATABASE ':memory:' AS %1; CREATE TEMP VIEW DUAL AS SELECT 'X' AS DUMMY")
                         .arg(schemas.sessionSchema).toUtf8().constData());
    }
    ~OraTestDb()
    {
        oraclesqlite::releaseConnection(db_);
        sqlite3_close(db_);
        sqlite3_close(plain_);
    }

    // The translation as the driver makes it, knowing what each bind is bound as.
    QString translate(const QString& oracleSql, const Binds& binds = {}) const
    {
        oraclesqlite::BindTypes types;
        for (const auto& [k, v] : binds)
            types.insert(k.toUpper(), oraclesqlite::bindTypeOf(v.typeId()));
        return oraclesqlite::rewriteFor(db_, oracleSql, schema_.get(), types).sql;
    }

    // An Oracle statement through the rewriter; binds by upper-case name, a
    // QDateTime bound as the driver binds dates.
    Result query(const QString& oracleSql, const Binds& binds = {})
    {
        oraclesqlite::beginStatement(*state_);
        Binds upper;
        for (const auto& [k, v] : binds)
            upper[k.toUpper()] = (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) && !v.isNull()
                ? QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : v;
        return runSqlite(db_, translate(oracleSql, binds), upper);
    }

    // The rows of an Oracle statement through the rewriter, or "error: " and
    // the message of the refusal or of the database error.
    QString outcome(const QString& oracleSql, const Binds& binds = {})
    {
        try {
            return query(oracleSql, binds).joined();
        } catch (const std::exception& e) {
            return QStringLiteral("error: ") + QString::fromUtf8(e.what());
        }
    }

    // The same text run by plain SQLite, untranslated, as a reference of what
    // SQLite alone would answer. Returns the rows, or "error: ...".
    QString plain(const QString& sql, const Binds& binds = {})
    {
        try {
            return runSqlite(plain_, sql, binds).joined();
        } catch (const std::exception& e) {
            return QStringLiteral("error: ") + QString::fromUtf8(e.what());
        }
    }

    void exec(const char* sql) { exec(db_, sql); }
    sqlite3* handle() const { return db_; }
    oraclesqlite::SessionState& state() { return *state_; }
    const QString& path() const { return path_; }

    static void exec(sqlite3* db, const char* sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(msg);
        }
    }

private:
    sqlite3* open() const
    {
        sqlite3* db = nullptr;
        if (sqlite3_open(path_.toUtf8().constData(), &db) != SQLITE_OK)
            throw std::runtime_error("cannot open test database");
        return db;
    }

    QTemporaryDir dir_;
    QString path_;
    sqlite3* db_ = nullptr;
    sqlite3* plain_ = nullptr;
    std::unique_ptr<oraclesqlite::SessionState> state_;
    std::unique_ptr<oraclesqlite::SqliteSchemaInfo> schema_;
};

}  // namespace oratest
