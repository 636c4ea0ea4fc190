#include "SqliteValues.h"

#include "OracleFormat.h"

#include <QByteArray>
#include <cmath>
#include <sqlite3.h>

namespace oraclesqlite::values {

// Oracle has no empty text: '' is NULL everywhere.
bool isNull(sqlite3_value* v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_NULL || (t == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

bool anyNull(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (isNull(argv[i]))
            return true;
    return false;
}

QString text(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return format::number(sqlite3_value_double(v));
    case SQLITE_NULL: return {};
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    }
}

bool number(sqlite3_value* v, double& out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: out = double(sqlite3_value_int64(v)); return true;
    case SQLITE_FLOAT: out = sqlite3_value_double(v); return true;
    case SQLITE_TEXT: {
        return format::parseNumber(text(v), out);
    }
    default: return false;
    }
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    if (s.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = s.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context* ctx, const QString& message)
{
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), int(utf8.size()));
}

void resultNumber(sqlite3_context* ctx, double v)
{
    if (v == std::floor(v) && std::fabs(v) < 9e15)
        sqlite3_result_int64(ctx, sqlite3_int64(v));
    else
        sqlite3_result_double(ctx, v);
}

bool needNumber(sqlite3_context* ctx, sqlite3_value* v, double& out)
{
    if (number(v, out))
        return true;
    resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
    return false;
}

QDateTime dateOf(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_TEXT ? format::parseStored(text(v)) : QDateTime(); }

bool needDate(sqlite3_context* ctx, sqlite3_value* v, QDateTime& out)
{
    out = dateOf(v);
    if (out.isValid())
        return true;
    resultError(ctx, QStringLiteral("ORA-01858: a non-numeric character was found where a numeric was expected"));
    return false;
}

void resultDate(sqlite3_context* ctx, const QDateTime& d) { resultText(ctx, format::storedDateTime(d)); }

void resultQuotient(sqlite3_context* ctx, const numeric::Quotient& q)
{
    resultNumber(ctx, q.value);
}

}  // namespace oraclesqlite::values
