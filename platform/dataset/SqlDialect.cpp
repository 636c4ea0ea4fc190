#include "SqlDialect.h"

#include "DatabaseError.h"
#include "PassThroughDialect.h"
#include "Values.h"

#include <QHash>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <sqlite3.h>

namespace dataset {

QVector<ColumnInfo> SqlDialect::describeColumns(QSqlQuery& query) {
    const QSqlRecord record = query.record();
    QVector<ColumnInfo> columns;
    columns.reserve(record.count());
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        ColumnInfo c;
        c.name = field.name();
        const int length = int(field.length());
        const int decimals = int(field.precision());
        switch (field.metaType().id()) {
        case QMetaType::Bool: c.type = DataType::Boolean; break;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort: c.type = DataType::Int32; break;
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: c.type = DataType::Int64; break;
        case QMetaType::Double:
        case QMetaType::Float:
            // Exact numbers (NUMBER(p,s), DECIMAL) come with a precision from
            // server drivers; a plain binary float comes without one.
            if (length > 0 && decimals >= 0 && decimals < 128) {
                c.type = decimals == 0 ? DataType::BCD : DataType::FmtBCD;
                c.precision = length;
                c.scale = decimals;
            } else if (length == 0 || decimals < 0 || decimals >= 128) {
                // NUMBER without precision.
                c.type = field.length() < 0 ? DataType::Double : DataType::FmtBCD;
                c.precision = field.length() < 0 ? 0 : 38;
            } else {
                c.type = DataType::Double;
            }
            break;
        case QMetaType::QString:
        case QMetaType::QChar: c.type = DataType::String; break;
        case QMetaType::QDate: c.type = DataType::Date; break;
        case QMetaType::QTime:
        case QMetaType::QDateTime: c.type = DataType::DateTime; break;
        case QMetaType::QByteArray: c.type = DataType::Blob; break;
        default: c.type = DataType::Unknown; break;
        }
        if (c.type != DataType::BCD && c.type != DataType::FmtBCD) {
            c.precision = qMax(0, length);
            c.scale = qMax(0, decimals);
        }
        columns.append(c);
    }
    return columns;
}

bool SqlDialect::isConnectionLost(const QSqlError& error) const {
    if (error.type() == QSqlError::ConnectionError)
        return true;
    // Oracle's "the session is gone" family (end-of-file on channel, not
    // connected, session killed, idle time exceeded, TNS failures).
    static const int lostCodes[] = {28, 1012, 1041, 2396, 3113, 3114, 3135, 12152, 12537, 12541, 12547, 12570, 12571};
    QString code = error.nativeErrorCode().trimmed();
    if (code.startsWith(QStringLiteral("ORA-"), Qt::CaseInsensitive))
        code = code.mid(4);
    bool ok = false;
    const int number = code.toInt(&ok);
    if (!ok)
        return false;
    for (int lost : lostCodes)
        if (number == lost)
            return true;
    return false;
}

// ---------------------------------------------------------------- SQLite

QVariant SqliteDialect::bindValue(const QVariant& value) const {
    if (value.isNull())
        return value;
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        // Stored dates carry a time of day; a bound date must compare equal to them.
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                            : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default:
        return value;
    }
}

namespace {
sqlite3_stmt* statementOf(QSqlQuery& query) {
    const QSqlResult* result = query.result();
    if (!result)
        return nullptr;
    const QVariant handle = result->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}
}  // namespace

QVector<ColumnInfo> SqliteDialect::describeColumns(QSqlQuery& query) {
    QVector<ColumnInfo> columns = SqlDialect::describeColumns(query);
    sqlite3_stmt* stmt = statementOf(query);
    for (int i = 0; i < columns.size(); ++i) {
        ColumnInfo& c = columns[i];
        const char* declared = stmt ? sqlite3_column_decltype(stmt, i) : nullptr;
        const QString decl = QString::fromUtf8(declared ? declared : "").trimmed().toUpper();
        if (decl.isEmpty()) {
            // An expression: Qt typed it from its first value. SQLite integers are 64-bit.
            if (c.type == DataType::Int32)
                c.type = DataType::Int64;
            continue;
        }
        // SQLite's own affinity rules, with dates and NUMBER(p[,s]) told apart.
        c.precision = 0;
        c.scale = 0;
        if (decl.startsWith(u"DATE") || decl.startsWith(u"TIMESTAMP")) {
            c.type = DataType::DateTime;
        } else if (decl.contains(u"INT")) {
            c.type = DataType::Int64;
        } else if (decl.contains(u"CHAR") || decl.contains(u"CLOB") || decl.contains(u"TEXT")) {
            c.type = DataType::String;
        } else if (decl.contains(u"BLOB")) {
            c.type = DataType::Blob;
        } else if (decl.contains(u"REAL") || decl.contains(u"FLOA") || decl.contains(u"DOUB")) {
            c.type = DataType::Double;
        } else if (decl.startsWith(u"BOOL")) {
            c.type = DataType::Boolean;
        } else {
            // NUMBER, NUMERIC, DECIMAL: whole numbers when declared without decimals.
            const qsizetype open = decl.indexOf(u'(');
            const QStringList args = open < 0 ? QStringList()
                                              : decl.mid(open + 1).remove(u')').split(u',');
            c.precision = args.isEmpty() ? 0 : args.value(0).trimmed().toInt();
            c.scale = args.size() > 1 ? args.value(1).trimmed().toInt() : 0;
            c.type = (!args.isEmpty() && c.scale == 0) ? DataType::Int64 : DataType::Double;
        }
    }
    return columns;
}

QVariant SqliteDialect::readValue(const QVariant& raw, const ColumnInfo& column) const {
    if (column.type == DataType::DateTime && !raw.isNull() && raw.metaType().id() == QMetaType::QString) {
        const QDateTime dt = parseDateTimeText(raw.toString());
        if (dt.isValid())
            return dt;
    }
    return raw;
}

// ---------------------------------------------------------------- registry

namespace {

struct Registry {
    QHash<QString, DialectFactory> factories;
    Registry() {
        // The built-in drivers live here, so they exist as soon as anyone asks,
        // whatever the order of static initialisation.
        factories.insert(QStringLiteral("ORA"), [] { return std::make_unique<PassThroughDialect>(QStringLiteral("QOCI")); });
        factories.insert(QStringLiteral("ODBC"), [] { return std::make_unique<PassThroughDialect>(QStringLiteral("QODBC")); });
        factories.insert(QStringLiteral("SQLITE"), [] { return std::make_unique<SqliteDialect>(); });
    }
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

void registerDriver(const QString& name, DialectFactory factory) {
    registry().factories.insert(name.toUpper(), std::move(factory));
}

std::unique_ptr<SqlDialect> createDialect(const QString& driverName) {
    const auto it = registry().factories.constFind(driverName.toUpper());
    if (it == registry().factories.cend() || !*it)
        throw DatabaseError(QStringLiteral("Driver de banco de dados desconhecido: \"%1\"").arg(driverName));
    std::unique_ptr<SqlDialect> dialect = (*it)();
    if (!dialect)
        throw DatabaseError(QStringLiteral("Driver de banco de dados desconhecido: \"%1\"").arg(driverName));
    return dialect;
}

}  // namespace dataset
