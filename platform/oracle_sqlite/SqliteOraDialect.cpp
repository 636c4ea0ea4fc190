#include "SqliteOraDialect.h"

#include "ConnectionSetup.h"
#include "OracleFormat.h"
#include "SqliteLimits.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/io/ReadErrorText.h"

#include <QDateTime>
#include <QFileInfo>
#include <QUrl>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <sqlite3.h>

namespace oraclesqlite {

namespace {

constexpr int kCacheLimit = 512;
constexpr qint64 kDoubleWhole = qint64(1) << 53;  // every whole number up to it is a double

}  // namespace

void registerDriver(const QString& name, SchemaNames schemas, std::vector<ConnectHook> connectHooks)
{
    dataset::registerDriver(name, [schemas = std::move(schemas), hooks = std::move(connectHooks)] {
        return std::make_unique<SqliteOraDialect>(schemas, hooks);
    });
}

SqliteOraDialect::SqliteOraDialect(SchemaNames schemas, std::vector<ConnectHook> hooks)
    : schemas_(std::move(schemas)), hooks_(std::move(hooks)), state_(std::make_unique<SessionState>())
{
}

SqliteOraDialect::~SqliteOraDialect()
{
    if (db_)
        releaseConnection(db_);
}

void SqliteOraDialect::beforeOpen(QSqlDatabase& db, const dataset::Connection& connection)
{
    // The host's database is a file that exists: a mistyped SERVER NAME must not
    // leave an empty database behind (SQLite's default is to create it).
    const QString path = connection.database();
    if (const QString reason = io::notAFileReason(path); !reason.isEmpty())
        throw dataset::DatabaseError(QStringLiteral("banco de dados não encontrado: %1 (%2)").arg(path, reason),
                                     QStringLiteral("ORA-12154"));
    // And opened read-write without create, should it vanish in between.
    db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                       QStringLiteral("?mode=rw"));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
}

void SqliteOraDialect::afterOpen(QSqlDatabase& db, const dataset::Connection& connection)
{
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0 || !*static_cast<sqlite3* const*>(h.constData()))
        throw dataset::DatabaseError(QStringLiteral("O driver SQLite do Qt não entregou a conexão"));
    setUpConnection(*static_cast<sqlite3* const*>(h.constData()), connection.database(), connection.userName());
}

// SQLite calls back every few thousand steps of its machine; a non-zero
// answer interrupts the statement.
void SqliteOraDialect::setBusyHandler(const std::function<bool()>* handler)
{
    busy_ = handler;
    if (!db_)
        return;
    sqlite3_progress_handler(
        db_, busy_ ? 4000 : 0,
        busy_ ? +[](void* h) { return (*static_cast<const std::function<bool()>*>(h))() ? 0 : 1; } : nullptr,
        const_cast<std::function<bool()>*>(busy_));
}

void SqliteOraDialect::setUpConnection(sqlite3* db, const QString& path, const QString& user)
{
    db_ = db;
    cache_.clear();
    schema_.reset();
    state_->user = user.toUpper();
    prepareConnection(db_, path, state_.get(), schemas_, hooks_);
    schema_ = std::make_unique<SqliteSchemaInfo>(db_);
}

void SqliteOraDialect::beforeClose(QSqlDatabase&)
{
    if (db_)
        releaseConnection(db_);
    db_ = nullptr;
    schema_.reset();
    cache_.clear();
}

QString SqliteOraDialect::translate(const QString& sql) { return translate(sql, {}); }

// A statement translates by its text and by what its parameters are bound as
// (a DATE bind makes :D - 1 date arithmetic), so both make the cache key.
QString SqliteOraDialect::translate(const QString& sql, const QHash<QString, int>& bindTypes)
{
    beginStatement(*state_);
    BindTypes binds;
    QStringList signature;
    for (auto it = bindTypes.constBegin(); it != bindTypes.constEnd(); ++it) {
        const BindType t = bindTypeOf(it.value());
        binds.insert(it.key().toUpper(), t);
        signature << it.key().toUpper() + u'=' + QString::number(int(t));
    }
    signature.sort();
    const QString key = sql + QChar(0x1F) + signature.join(u',');
    auto it = cache_.constFind(key);
    if (it != cache_.constEnd())
        return *it;
    Translation t = rewriteFor(db_, sql, schema_.get(), binds);
    if (t.cacheable) {
        if (cache_.size() >= kCacheLimit)
            cache_.clear();
        cache_.insert(key, t.sql);
    }
    return t.sql;
}

BindType bindTypeOf(int metaType)
{
    switch (metaType) {
    case QMetaType::QDateTime:
    case QMetaType::QDate: return BindType::Date;
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool: return BindType::Number;
    case QMetaType::QString: return BindType::Text;
    default: return BindType::Unknown;
    }
}

QVariant SqliteOraDialect::bindValue(const QVariant& value) const
{
    if (value.isNull())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::QDateTime: return format::storedDateTime(value.toDateTime());
    case QMetaType::QDate: return format::storedDateTime(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QString:
        // Oracle stores no empty text: '' is NULL.
        return value.toString().isEmpty() ? QVariant() : value;
    case QMetaType::Bool: return value.toBool() ? 1 : 0;
    default: return value;
    }
}

dataset::ColumnInfo columnInfoFromDecl(const QString& name, const QString& declType)
{
    using dataset::DataType;
    dataset::ColumnInfo info;
    info.name = name;
    const QString t = declType.toUpper().trimmed();
    static const QRegularExpression sizeRe(QStringLiteral(R"(\(\s*(\d+)\s*(?:,\s*(-?\d+)\s*)?\))"));
    const auto m = sizeRe.match(t);
    const int p = m.hasMatch() ? m.captured(1).toInt() : 0;
    const int s = m.hasMatch() && !m.captured(2).isEmpty() ? m.captured(2).toInt() : 0;
    if (t.startsWith(QLatin1String("DATE")) || t.startsWith(QLatin1String("TIMESTAMP"))) {
        info.type = DataType::DateTime;
    } else if (t.startsWith(QLatin1String("NUMBER")) || t.startsWith(QLatin1String("NUMERIC")) || t.startsWith(QLatin1String("DECIMAL"))) {
        if (!m.hasMatch()) {
            // Unconstrained NUMBER: an exact number with decimals.
            info.type = DataType::FmtBCD;
            info.precision = 38;
            info.scale = 38;
        } else {
            info.type = s > 0 ? DataType::FmtBCD : DataType::BCD;
            info.precision = p;
            info.scale = s;
        }
    } else if (t.contains(QLatin1String("INT"))) {
        info.type = DataType::BCD;
        info.precision = 38;
    } else if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB"))) {
        info.type = DataType::String;
        info.precision = p;
    } else if (t.contains(QLatin1String("BLOB")) || t.startsWith(QLatin1String("RAW")) || t.startsWith(QLatin1String("LONG RAW"))) {
        info.type = DataType::Blob;
    } else if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB"))) {
        info.type = DataType::Double;
    } else {
        info.type = DataType::String;
    }
    return info;
}

QVector<dataset::ColumnInfo> SqliteOraDialect::describeColumns(QSqlQuery& query)
{
    const QVariant h = query.result() ? query.result()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0 || !*static_cast<sqlite3_stmt* const*>(h.constData()))
        return SqlDialect::describeColumns(query);
    sqlite3_stmt* stmt = *static_cast<sqlite3_stmt* const*>(h.constData());
    QVector<dataset::ColumnInfo> out;
    const int n = sqlite3_column_count(stmt);
    // Qt has already stepped to the first row; an expression column without a
    // declared type is judged by its value there.
    const bool hasRow = sqlite3_data_count(stmt) > 0;
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(stmt, i));
        const char* decl = sqlite3_column_decltype(stmt, i);
        if (decl) {
            out.push_back(columnInfoFromDecl(name, QString::fromUtf8(decl)));
            continue;
        }
        dataset::ColumnInfo info;
        info.name = name;
        info.type = dataset::DataType::String;
        if (hasRow) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                info = columnInfoFromDecl(name, QStringLiteral("NUMBER"));
                break;
            case SQLITE_TEXT: {
                const QString v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
                static const QRegularExpression stored(QStringLiteral(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$)"));
                if (stored.match(v).hasMatch())
                    info.type = dataset::DataType::DateTime;
                break;
            }
            case SQLITE_BLOB: info.type = dataset::DataType::Blob; break;
            default: break;
            }
        }
        out.push_back(info);
    }
    return out;
}

QVariant SqliteOraDialect::readValue(const QVariant& raw, const dataset::ColumnInfo& column) const
{
    using dataset::DataType;
    if (raw.isNull())
        return QVariant();
    const bool isText = raw.typeId() == QMetaType::QString;
    if (isText && raw.toString().isEmpty())
        return QVariant();
    switch (column.type) {
    case DataType::DateTime:
    case DataType::Date:
    case DataType::DateTimeStamp:
        if (isText) {
            const QDateTime d = format::parseStored(raw.toString());
            return d.isValid() ? QVariant(d) : raw;
        }
        return raw;
    case DataType::BCD:
    case DataType::FmtBCD:
    case DataType::Double:
    case DataType::SByte:
    case DataType::Int16:
    case DataType::Int32:
    case DataType::Int64: {
        if (raw.typeId() == QMetaType::LongLong) {
            // An INTEGER is exact; a column delivered as a double holds 53 bits of it.
            const qint64 v = raw.toLongLong();
            if (column.type != DataType::FmtBCD && column.type != DataType::Double)
                return raw;
            if (v > kDoubleWhole || v < -kDoubleWhole)
                throw dataset::DatabaseError(QStringLiteral("número inteiro de mais de 15 dígitos (%1) na coluna %2, lida como número "
                                                            "com decimais, não suportado: declare-a NUMBER(p) ou converta-a com TO_CHAR")
                                                 .arg(v).arg(column.name));
            return double(v);
        }
        bool ok = false;
        const double d = raw.toDouble(&ok);
        if (!ok)
            return raw;
        if (column.type == DataType::FmtBCD || column.type == DataType::Double)
            return d;
        return d == qint64(d) ? QVariant(qint64(d)) : QVariant(d);
    }
    case DataType::String:
        if (raw.typeId() == QMetaType::Double)
            return format::number(raw.toDouble());
        if (raw.typeId() == QMetaType::LongLong || raw.typeId() == QMetaType::Int)
            return QString::number(raw.toLongLong());
        return raw;
    default: return raw;
    }
}

bool SqliteOraDialect::isConnectionLost(const QSqlError&) const
{
    return false;  // a local file has no link to lose
}

}  // namespace oraclesqlite
