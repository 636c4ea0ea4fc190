// The built-ins that give a value the declared type it goes into: CAST to a
// sized text, a write into a VARCHAR2/CHAR/DATE column, and the one value of
// a scalar subquery.
#include "Functions.h"
#include "OracleFormat.h"
#include "SqliteValues.h"

#include <QByteArray>
#include <QString>
#include <sqlite3.h>

namespace oraclesqlite {

namespace {

using namespace values;

// A text cut to at most `limit` bytes (or characters) without splitting a
// character.
QByteArray cut(const QString& s, qsizetype limit, bool charSemantics)
{
    if (charSemantics)
        return s.left(limit).toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < s.size();) {
        const qsizetype step = s.at(i).isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
        const QByteArray piece = s.mid(i, step).toUtf8();
        if (out.size() + piece.size() > limit)
            break;
        out += piece;
        i += step;
    }
    return out;
}

qsizetype lengthOf(const QString& s, bool charSemantics)
{
    return charSemantics ? s.toUcs4().size() : s.toUtf8().size();
}

void resultBytes(sqlite3_context* ctx, QByteArray v, qsizetype padTo)
{
    if (v.isEmpty())
        return sqlite3_result_null(ctx);
    if (v.size() < padTo)
        v.append(padTo - v.size(), ' ');
    sqlite3_result_text(ctx, v.constData(), int(v.size()), SQLITE_TRANSIENT);
}

// ORA_CAST_TEXT(text, n, isChar, kind, charSemantics): CAST(x AS VARCHAR2(n))
// or CHAR(n). A text value longer than n is cut to n (kind 0); a text literal
// is ORA-25137 (kind 1); a number or a date that does not fit is refused
// (kind 2), since the dialect does not follow which of its digits Oracle keeps.
void castTextFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const QString s = text(argv[0]);
    const qsizetype n = sqlite3_value_int64(argv[1]);
    const bool isChar = sqlite3_value_int(argv[2]) != 0, charSemantics = sqlite3_value_int(argv[4]) != 0;
    const int kind = sqlite3_value_int(argv[3]);
    if (n < 1 || n > (isChar ? kCharBytes : kVarcharBytes))
        return resultError(ctx, QStringLiteral("ORA-00910: specified length too long for its datatype"));
    if (lengthOf(s, charSemantics) > n) {
        if (kind == 1)
            return resultError(ctx, QStringLiteral("ORA-25137: Data value out of range"));
        if (kind == 2)
            return resultError(ctx, QStringLiteral("CAST de número ou data para um texto mais curto que o valor (%1) não suportado: "
                                                   "aumente o tamanho do tipo").arg(s));
    }
    const QByteArray v = cut(s, n, charSemantics);
    resultBytes(ctx, v, isChar && !charSemantics ? n : isChar ? v.size() + (n - QString::fromUtf8(v).toUcs4().size()) : 0);
}

// ORA_STORE_TEXT(value, n, isChar, charSemantics, 'column'): a value written
// into a VARCHAR2(n) or CHAR(n) column. Longer than n is ORA-12899; a CHAR
// is stored blank-padded to n.
void storeTextFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const QString s = text(argv[0]);
    const qsizetype n = sqlite3_value_int64(argv[1]);
    const bool isChar = sqlite3_value_int(argv[2]) != 0, charSemantics = sqlite3_value_int(argv[3]) != 0;
    const qsizetype length = lengthOf(s, charSemantics);
    if (length > n)
        return resultError(ctx, QStringLiteral("ORA-12899: value too large for column %1 (actual: %2, maximum: %3)")
                                    .arg(text(argv[4])).arg(length).arg(n));
    QByteArray v = s.toUtf8();
    if (isChar)
        v.append(n - length, ' ');
    sqlite3_result_text(ctx, v.constData(), int(v.size()), SQLITE_TRANSIENT);
}

// ORA_STORE_DATE(value): a value written into a DATE column: a date as the
// dialect stores it, or a text read by the session format (Oracle's error
// when it is not a valid date).
void storeDateFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT)
        return resultError(ctx, QStringLiteral("ORA-00932: inconsistent datatypes: expected DATE got NUMBER"));
    const QString s = text(argv[0]);
    if (const QDateTime stored = format::parseStored(s); stored.isValid())
        return resultDate(ctx, stored);
    try {
        resultDate(ctx, format::parseSessionDate(s));
    } catch (const format::FormatError& e) {
        resultError(ctx, QString::fromUtf8(e.what()));
    }
}

// ORA_SCALAR(x): the one value of a scalar subquery, NULL without rows,
// ORA-01427 at the second row.
struct Scalar {
    sqlite3_value* value = nullptr;
    bool seen = false;
};

void scalarStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* s = static_cast<Scalar*>(sqlite3_aggregate_context(ctx, sizeof(Scalar)));
    if (!s)
        return sqlite3_result_error_nomem(ctx);
    if (s->seen)
        return resultError(ctx, QStringLiteral("ORA-01427: single-row subquery returns more than one row"));
    s->seen = true;
    s->value = sqlite3_value_dup(argv[0]);
}

void scalarFinal(sqlite3_context* ctx)
{
    auto* s = static_cast<Scalar*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->value)
        return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, s->value);
    sqlite3_value_free(s->value);
    s->value = nullptr;
}

}  // namespace

bool installTypedValueFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    bool ok = sqlite3_create_function_v2(db, "ORA_CAST_TEXT", 5, flags, nullptr, castTextFn, nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_create_function_v2(db, "ORA_STORE_TEXT", 5, flags, nullptr, storeTextFn, nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_create_function_v2(db, "ORA_STORE_DATE", 1, flags, nullptr, storeDateFn, nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_create_function_v2(db, "ORA_SCALAR", 1, flags, nullptr, nullptr, scalarStep, scalarFinal, nullptr) == SQLITE_OK;
    return ok;
}

}  // namespace oraclesqlite
