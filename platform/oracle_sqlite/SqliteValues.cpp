/*
 * Converts between SQLite values and the way the Oracle built-ins see them. Readers treat an empty
 * text as NULL, write numbers as text or doubles, and read exact decimals; writers turn an empty
 * result text into NULL and keep whole numbers as integers. The need* helpers read one argument
 * and, on failure, set an Oracle error as the function's result and return false, so the caller
 * can just return. decimal and needDecimals sort each argument into a kind, and resultDecimal and
 * resultQuotient choose INTEGER, REAL or a refusal for an exact result.
 */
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
    // Only a zero-byte TEXT counts; a zero-length BLOB is not NULL.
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
    // A REAL goes through format::number so it reads as Oracle writes numbers; an INTEGER keeps
    // its plain digits.
    case SQLITE_FLOAT: return format::number(sqlite3_value_double(v));
    case SQLITE_NULL: return {};
    default:
        // TEXT and BLOB both decode their bytes as UTF-8.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    }
}

bool number(sqlite3_value* v, double& out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: out = double(sqlite3_value_int64(v)); return true;
    case SQLITE_FLOAT: out = sqlite3_value_double(v); return true;
    case SQLITE_TEXT: {
        // Text counts only when format::parseNumber accepts it; a BLOB or NULL gives false.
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
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is gone once this returns.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context* ctx, const QString& message)
{
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), int(utf8.size()));
}

void resultNumber(sqlite3_context* ctx, double v)
{
    // Whole values under 9e15 in magnitude become INTEGER, below 2^53 where every whole double is
    // exact: 3.0 gives 3, while 2.5 or 1e16 stay REAL.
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

// Only TEXT can hold a stored date; any other type gives an invalid QDateTime, which needDate
// turns into ORA-01858.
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
    // The exact value is written only when q.ended is set and SQLite can carry it; otherwise the
    // double is used.
    if (q.ended && numeric::transportable(q.exact))
        return resultDecimal(ctx, q.exact, QString());
    // A long number stays a REAL even when its double is whole (past 2^52),
    // so it is never taken for the whole number it lies near.
    if (q.isLong)
        return sqlite3_result_double(ctx, q.value);
    resultNumber(ctx, q.value);
}

Read decimal(sqlite3_value* v, numeric::Decimal& out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return Read::Null;
    case SQLITE_INTEGER: out = numeric::fromInteger(sqlite3_value_int64(v)); return Read::Number;
    case SQLITE_FLOAT: {
        // A REAL is first tried as a short decimal, then checked for being long, which leaves out
        // unset, and only then converted by fromDouble; NaN and infinities are not numbers.
        const double d = sqlite3_value_double(v);
        if (!std::isfinite(d))
            return Read::NotNumber;
        if (numeric::fromShortDouble(d, out))
            return Read::Number;
        if (numeric::isLong(d))
            return Read::Long;
        out = numeric::fromDouble(d);
        return Read::Number;
    }
    case SQLITE_TEXT: {
        // An empty text is NULL, as in isNull, before any parse.
        if (sqlite3_value_bytes(v) == 0)
            return Read::Null;
        switch (numeric::parse(text(v), out)) {
        case numeric::Parsed::Number: return Read::Number;
        case numeric::Parsed::TooManyDigits: return Read::TooManyDigits;
        case numeric::Parsed::NotNumber: return Read::NotNumber;
        }
        return Read::NotNumber;
    }
    default: return Read::NotNumber;
    }
}

void resultTooManyDigits(sqlite3_context* ctx, const QString& construct)
{
    resultError(ctx, QStringLiteral("%1 com mais de 38 dígitos significativos não suportado").arg(construct));
}

bool needDecimals(sqlite3_context* ctx, int argc, sqlite3_value** argv, numeric::Decimal* out, bool& anyNull, bool& anyLong)
{
    // Both flags are reset first, so values left from an earlier call never reach the caller.
    anyNull = anyLong = false;
    // A NULL or long argument only sets its flag and the loop goes on, so a later non-number still
    // fails; the first failure stops the loop with its error set.
    for (int i = 0; i < argc; ++i) {
        switch (decimal(argv[i], out[i])) {
        case Read::Number: break;
        case Read::Null: anyNull = true; break;
        case Read::Long: anyLong = true; break;
        case Read::NotNumber: resultError(ctx, QStringLiteral("ORA-01722: invalid number")); return false;
        case Read::TooManyDigits: resultTooManyDigits(ctx, QStringLiteral("número '%1'").arg(text(argv[i]).trimmed())); return false;
        }
    }
    return true;
}

void resultDecimal(sqlite3_context* ctx, const numeric::Decimal& d, const QString& construct)
{
    std::int64_t whole = 0;
    // INTEGER is tried first, then a REAL that holds the value exactly, and only then the refusal,
    // which names the construct and the decimal's text.
    if (numeric::toInt64(d, whole))
        return sqlite3_result_int64(ctx, whole);
    if (numeric::transportable(d))
        return sqlite3_result_double(ctx, numeric::toDouble(d));
    resultError(ctx, QStringLiteral("%1 com resultado de mais de 15 dígitos significativos (%2) não suportado: "
                                    "arredonde os valores com ROUND antes da conta")
                         .arg(construct, numeric::toText(d)));
}

}  // namespace oraclesqlite::values
