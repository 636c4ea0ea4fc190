#include "Functions.h"

#include "DateFunctions.h"
#include "FunctionCatalogue.h"
#include "DateRounding.h"
#include "ExactQuotient.h"
#include "OracleFormat.h"
#include "SqliteValues.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <sqlite3.h>
#include <string>

namespace oraclesqlite {

namespace {

using format::FormatError;

using namespace values;


// ---- text ---------------------------------------------------------------

QString tooLong() { return QStringLiteral("ORA-01489: result of string concatenation is too long"); }

// The UTF-8 bytes of a value, read in place for text.
QByteArray utf8Of(sqlite3_value* v)
{
    if (sqlite3_value_type(v) == SQLITE_TEXT)
        return QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    return text(v).toUtf8();
}

// Cut to the first 4,000 bytes, never inside a character.
QString fitVarchar(const QString& s)
{
    if (s.size() * 3 <= kVarcharBytes)
        return s;
    QByteArray utf8 = s.toUtf8();
    if (utf8.size() <= kVarcharBytes)
        return s;
    qsizetype cut = kVarcharBytes;
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
        --cut;
    utf8.truncate(cut);
    return QString::fromUtf8(utf8);
}

// Changes the case of UTF-8 text byte by byte when every character is ASCII
// or Latin-1 (Portuguese text), where the other case has the same length;
// false for anything else, which goes through QString. Lookups apply UPPER to
// every row they search, so this path matters.
bool latin1Case(const char* in, int size, bool upper, std::string& out)
{
    out.resize(size_t(size));
    for (int i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c < 0x80) {
            out[size_t(i)] = char(upper ? (c >= 'a' && c <= 'z' ? c - 32 : c) : (c >= 'A' && c <= 'Z' ? c + 32 : c));
            continue;
        }
        if (i + 1 >= size) return false;
        const auto d = static_cast<unsigned char>(in[i + 1]);
        if (c == 0xC2 && d >= 0x80 && d <= 0xBF && d != 0xB5) {  // symbols; the micro sign has a Greek capital
            out[size_t(i)] = char(c);
            out[size_t(i + 1)] = char(d);
        } else if (c == 0xC3 && d >= 0x80 && d <= 0xBF && d != 0x9F && d != 0xBF) {  // not ß nor ÿ
            unsigned char e = d;
            if (upper && d >= 0xA0 && d != 0xB7) e = d - 0x20;        // à..þ but ÷
            else if (!upper && d <= 0x9E && d != 0x97) e = d + 0x20;  // À..Þ but ×
            out[size_t(i)] = char(c);
            out[size_t(i + 1)] = char(e);
        } else {
            return false;
        }
        ++i;
    }
    return true;
}

void caseFn(sqlite3_context* ctx, sqlite3_value* v, bool upper)
{
    if (isNull(v))
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        const auto* in = reinterpret_cast<const char*>(sqlite3_value_text(v));
        std::string out;
        if (latin1Case(in, sqlite3_value_bytes(v), upper, out))
            return sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
    }
    resultText(ctx, upper ? text(v).toUpper() : text(v).toLower());
}

void upperFn(sqlite3_context* ctx, int, sqlite3_value** argv) { caseFn(ctx, argv[0], true); }

void lowerFn(sqlite3_context* ctx, int, sqlite3_value** argv) { caseFn(ctx, argv[0], false); }

void initcapFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, format::initcap(text(argv[0])));
}

// SUBSTR: start 0 counts as 1, a negative start counts from the end, a
// length below 1 gives NULL.
void substrFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    double startD = 0, lenD = 0;
    if (!needNumber(ctx, argv[1], startD) || (argc > 2 && !needNumber(ctx, argv[2], lenD)))
        return;
    // Works on the UTF-8 bytes: counts characters, never bytes.
    QByteArray converted;
    const unsigned char* p;
    int bytes;
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        p = sqlite3_value_text(argv[0]);
        bytes = sqlite3_value_bytes(argv[0]);
    } else {
        converted = text(argv[0]).toUtf8();
        p = reinterpret_cast<const unsigned char*>(converted.constData());
        bytes = int(converted.size());
    }
    auto isLead = [](unsigned char b) { return (b & 0xC0) != 0x80; };
    qsizetype n = 0;
    for (int i = 0; i < bytes; ++i)
        n += isLead(p[i]) ? 1 : 0;
    qsizetype start = qsizetype(std::trunc(startD));
    if (start == 0)
        start = 1;
    const qsizetype index = start > 0 ? start - 1 : n + start;
    if (index < 0 || index >= n)
        return sqlite3_result_null(ctx);
    qsizetype len = n - index;
    if (argc > 2) {
        const double l = std::trunc(lenD);
        if (l < 1)
            return sqlite3_result_null(ctx);
        if (l < double(len))
            len = qsizetype(l);
    }
    // Byte offset of character k.
    auto offset = [&](qsizetype k) {
        int i = 0;
        for (qsizetype c = -1; i < bytes; ++i) {
            if (isLead(p[i]) && ++c == k)
                return i;
        }
        return bytes;
    };
    const int from = offset(index);
    const int to = index + len >= n ? bytes : offset(index + len);
    sqlite3_result_text(ctx, reinterpret_cast<const char*>(p) + from, to - from, SQLITE_TRANSIENT);
}

void instrFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    double posD = 1, occD = 1;
    if ((argc > 2 && !needNumber(ctx, argv[2], posD)) || (argc > 3 && !needNumber(ctx, argv[3], occD)))
        return;
    const QString s = text(argv[0]);
    const QString sub = text(argv[1]);
    qsizetype pos = qsizetype(std::trunc(posD));
    qsizetype occ = qsizetype(std::trunc(occD));
    if (occ < 1)
        return resultError(ctx, QStringLiteral("ORA-01428: argument '%1' is out of range").arg(format::number(occD)));
    if (pos == 0)
        return sqlite3_result_int(ctx, 0);
    qsizetype found = -1;
    if (pos > 0) {
        qsizetype from = pos - 1;
        for (qsizetype k = 0; k < occ; ++k) {
            found = s.indexOf(sub, from);
            if (found < 0)
                break;
            from = found + 1;
        }
    } else {
        qsizetype from = s.size() + pos;
        for (qsizetype k = 0; k < occ; ++k) {
            if (from < 0) {
                found = -1;
                break;
            }
            found = s.lastIndexOf(sub, from);
            if (found < 0)
                break;
            from = found - 1;
        }
    }
    sqlite3_result_int64(ctx, found < 0 ? 0 : found + 1);
}

void lengthFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, text(argv[0]).toUcs4().size());
}

template <int Side>  // 0 both, 1 leading, 2 trailing
void trimFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const QString s = text(argv[0]);
    const QString set = argc > 1 ? text(argv[1]) : QStringLiteral(" ");
    if (Side == 0 && argc > 1 && set.size() != 1)
        return resultError(ctx, QStringLiteral("ORA-30001: trim set should have only one character"));
    qsizetype b = 0, e = s.size();
    if (Side != 2)
        while (b < e && set.contains(s.at(b)))
            ++b;
    if (Side != 1)
        while (e > b && set.contains(s.at(e - 1)))
            --e;
    resultText(ctx, s.mid(b, e - b));
}

template <bool Left>
void padFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    double nD = 0;
    if (!needNumber(ctx, argv[1], nD))
        return;
    if (!(nD >= 1))
        return sqlite3_result_null(ctx);
    // In SQL the padded text stops at the VARCHAR2 limit: never more than 4,000
    // characters are built, then cut to 4,000 bytes.
    const qsizetype n = qsizetype(std::min(std::trunc(nD), double(kVarcharBytes)));
    QString s = text(argv[0]);
    const QString pad = argc > 2 ? text(argv[2]) : QStringLiteral(" ");
    if (s.size() >= n)
        return resultText(ctx, fitVarchar(s.left(n)));
    QString fill;
    while (fill.size() < n - s.size())
        fill += pad;
    fill.truncate(n - s.size());
    resultText(ctx, fitVarchar(Left ? fill + s : s + fill));
}

void replaceFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    QString s = text(argv[0]);
    if (isNull(argv[1]))
        return resultText(ctx, s);
    const QString what = text(argv[1]);
    const QString with = argc > 2 && !isNull(argv[2]) ? text(argv[2]) : QString();
    // Bound the result before building it (a short text can grow a thousandfold):
    // a UTF-8 text has at least as many bytes as UTF-16 units.
    if (with.size() > what.size() && s.count(what) * (with.size() - what.size()) + s.size() > kVarcharBytes)
        return resultError(ctx, tooLong());
    s.replace(what, with);
    if (s.size() * 3 > kVarcharBytes && s.toUtf8().size() > kVarcharBytes)
        return resultError(ctx, tooLong());
    resultText(ctx, s);
}

// || and CONCAT: NULL operands count as empty text; numbers as Oracle writes them.
// NVL with both arguments evaluated, as Oracle evaluates them.
void nvlFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_value(ctx, isNull(argv[0]) ? argv[1] : argv[0]);
}

// Past 4,000 bytes Oracle refuses the result (ORA-01489).
void concatFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    QByteArray out;
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i]))
            continue;
        out += utf8Of(argv[i]);
        if (out.size() > kVarcharBytes)
            return resultError(ctx, tooLong());
    }
    if (out.isEmpty())
        return sqlite3_result_null(ctx);
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

void chrFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double n = 0;
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (!needNumber(ctx, argv[0], n))
        return;
    const char32_t c = char32_t(n);
    resultText(ctx, QString::fromUcs4(&c, 1));
}

void asciiFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, text(argv[0]).toUcs4().value(0));
}

// ---- conversion -----------------------------------------------------------

// A text reaching a DATE: read by the session's format, dd/mm/yyyy with an
// optional hh24:mi[:ss]; Oracle's error when it does not fit.
void sessionDateFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    try {
        resultDate(ctx, format::parseSessionDate(text(argv[0])));
    } catch (const FormatError& e) {
        resultError(ctx, QString::fromUtf8(e.what()));
    }
}

void toNumberFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT)
        return sqlite3_result_value(ctx, argv[0]);
    numeric::Decimal d;
    bool null = false, isLong = false;
    if (!needDecimals(ctx, 1, argv, &d, null, isLong))
        return;
    if (null)
        return sqlite3_result_null(ctx);
    resultDecimal(ctx, d, QStringLiteral("TO_NUMBER"));
}

// ---- numbers ----------------------------------------------------------------

// Oracle's NUMBER is decimal: the arithmetic reads its operands exactly
// (values::decimal) and hands back the exact result (values::resultDecimal),
// so 0.1 + 0.2 - 0.3 is 0 and whole numbers past 2^53 keep every digit. A
// long number (an exact quotient past 15 digits, travelling as a double) is
// computed on as its double and stays long, or is refused where its later
// digits would count.
using numeric::Decimal;
using numeric::Rounding;

// A long number rounds on its own digits; false (and the refusal as the
// result) when the double cannot tell which way.
bool longRoundable(sqlite3_context* ctx, double v, int digits, bool cut, const QString& name)
{
    if (!numeric::ambiguousAtScale(v, digits, cut))
        return true;
    resultError(ctx, QStringLiteral("%1 de um número com mais de 15 dígitos significativos rente ao limite do arredondamento "
                                    "não suportado").arg(name));
    return false;
}

QString roundingName(Rounding how)
{
    switch (how) {
    case Rounding::HalfAway: return QStringLiteral("ROUND");
    case Rounding::Truncate: return QStringLiteral("TRUNC");
    case Rounding::Floor: return QStringLiteral("FLOOR");
    case Rounding::Ceiling: return QStringLiteral("CEIL");
    }
    return {};
}

// Where a long number would be compared or computed on: refused, since its
// digits past the 15th are not kept.
void refuseLong(sqlite3_context* ctx)
{
    resultError(ctx, QStringLiteral("comparação ou conta com um número de mais de 15 dígitos significativos "
                                    "não suportada: arredonde-o antes com ROUND"));
}

// The result of a step with a long operand: long too, or refused when its
// double looks like a number of 15 digits, which Oracle's need not be.
void resultLongStep(sqlite3_context* ctx, double r)
{
    if (!numeric::isLong(r))
        return refuseLong(ctx);
    sqlite3_result_double(ctx, r);
}

// The doubles of the arguments, for a step with a long operand.
void doublesOf(int argc, sqlite3_value** argv, double* out)
{
    for (int i = 0; i < argc; ++i)
        if (!number(argv[i], out[i]))
            out[i] = 0;
}

void exactFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT && numeric::isLong(sqlite3_value_double(argv[0])))
        return refuseLong(ctx);
    sqlite3_result_value(ctx, argv[0]);
}

// ORA_NUMBER_LITERAL('digits'): a number literal of more digits than a REAL
// keeps. Whole within 64 bits it is exact; otherwise a long number, whose
// later digits are refused wherever they would show or count.
void numberLiteralFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    Decimal d;
    bool null = false, isLong = false;
    if (!needDecimals(ctx, 1, argv, &d, null, isLong))
        return;
    if (null || isLong)
        return sqlite3_result_value(ctx, argv[0]);
    if (numeric::transportable(d))
        return resultDecimal(ctx, d, QString());
    sqlite3_result_double(ctx, numeric::longValue(d));
}

void divFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    Decimal d[2];
    bool null = false, isLong = false;
    if (!needDecimals(ctx, 2, argv, d, null, isLong))
        return;
    if (null)
        return sqlite3_result_null(ctx);
    if (isLong) {
        double v[2];
        doublesOf(2, argv, v);
        if (v[1] == 0)
            return resultError(ctx, QStringLiteral("ORA-01476: divisor is equal to zero"));
        return resultLongStep(ctx, v[0] / v[1]);
    }
    if (d[1].isZero())
        return resultError(ctx, QStringLiteral("ORA-01476: divisor is equal to zero"));
    if (numeric::digitCount(d[1]) >= numeric::kMaxDigits)
        return resultTooManyDigits(ctx, QStringLiteral("divisor"));
    resultQuotient(ctx, numeric::divide(d[0], d[1]));
}

// One exact step a + b, a - b or a * b.
void resultExactStep(sqlite3_context* ctx, const Decimal& a, const Decimal& b, QStringView op)
{
    Decimal r;
    const bool product = op == u"*";
    if (!(product ? numeric::multiply(a, b, r) : numeric::add(a, op == u"-" ? numeric::negated(b) : b, r)))
        return resultTooManyDigits(ctx, product ? QStringLiteral("produto") : QStringLiteral("soma"));
    resultDecimal(ctx, r, product ? QStringLiteral("produto") : QStringLiteral("soma"));
}

// ORA_LONG_OP(a, b, op): a + b, a - b, a * b where an operand may be a long
// number (or a text, read as a number). Without one it is exact; with one the
// double is kept, so the result stays long and its later digits are never
// shown. A result that comes out short (1/3 * 3 gives the double 1, Oracle
// .9999...) cannot be trusted.
void longOpFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // A text that is no number fails even beside a NULL, as Oracle converts
    // each operand before it computes. The operator last: a chain of steps
    // nests through the first argument, which costs SQLite's parser the least.
    Decimal d[2];
    bool null = false, isLong = false;
    if (!needDecimals(ctx, 2, argv, d, null, isLong))
        return;
    if (null)
        return sqlite3_result_null(ctx);
    const QString op = text(argv[2]);
    if (!isLong)
        return resultExactStep(ctx, d[0], d[1], op);
    double v[2];
    doublesOf(2, argv, v);
    resultLongStep(ctx, op == u"+" ? v[0] + v[1] : op == u"-" ? v[0] - v[1] : v[0] * v[1]);
}

constexpr int kMaxOperands = catalogue::kMaxExactOperands;  // of ORA_ADD and ORA_MUL, as registered

// ORA_ADD(a, b, ...): a + b + ... exact in decimal (a subtracted term comes
// negated); ORA_MUL(a, b, ...): a * b * ... the same way. NULL when one is
// NULL, ORA-01722 for a text that is no number.
template <bool Product>
void foldFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const QString name = Product ? QStringLiteral("produto") : QStringLiteral("soma");
    // Whole numbers go as SQLite's integers while they fit.
    sqlite3_int64 whole = Product ? 1 : 0;
    bool integers = true;
    for (int i = 0; i < argc && integers; ++i) {
        integers = sqlite3_value_type(argv[i]) == SQLITE_INTEGER;
        const sqlite3_int64 x = integers ? sqlite3_value_int64(argv[i]) : 0;
        integers = integers && !(Product ? __builtin_mul_overflow(whole, x, &whole) : __builtin_add_overflow(whole, x, &whole));
    }
    if (integers)
        return sqlite3_result_int64(ctx, whole);
    Decimal d[kMaxOperands];
    bool null = false, isLong = false;
    if (!needDecimals(ctx, argc, argv, d, null, isLong))
        return;
    if (null)
        return sqlite3_result_null(ctx);
    if (isLong) {
        double v[kMaxOperands];
        doublesOf(argc, argv, v);
        double r = v[0];
        for (int i = 1; i < argc; ++i)
            r = Product ? r * v[i] : r + v[i];
        return resultLongStep(ctx, r);
    }
    Decimal r = d[0];
    for (int i = 1; i < argc; ++i)
        if (!(Product ? numeric::multiply(r, d[i], r) : numeric::add(r, d[i], r)))
            return resultTooManyDigits(ctx, name);
    resultDecimal(ctx, r, name);
}

void modFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    Decimal d[2];
    bool null = false, isLong = false;
    if (!needDecimals(ctx, 2, argv, d, null, isLong))
        return;
    if (null)
        return sqlite3_result_null(ctx);
    // m - n * TRUNC(m / n) on the decimal values: MOD(0.3, 0.1) is 0; MOD(m, 0) is m.
    if (isLong) {
        double v[2];
        doublesOf(2, argv, v);
        if (v[1] != 0)
            return refuseLong(ctx);
        return sqlite3_result_value(ctx, argv[0]);
    }
    if (d[1].isZero())
        return resultDecimal(ctx, d[0], QStringLiteral("MOD"));
    Decimal r;
    if (!numeric::remainder(d[0], d[1], r))
        return resultTooManyDigits(ctx, QStringLiteral("MOD"));
    resultDecimal(ctx, r, QStringLiteral("MOD"));
}

// A long number rounded or cut on its own digits, not a 15-digit view of them
// (longRoundable checked that the double can tell).
double longToScale(double v, int digits, bool cut)
{
    const long double f = std::pow(10.0L, std::clamp(digits, -30, 30));
    const long double x = static_cast<long double>(v) * f;
    return double((cut ? std::trunc(x) : std::round(x)) / f);
}

// ROUND, TRUNC, FLOOR and CEIL of a number, on its decimal digits (ROUND(1.005, 2)
// is 1.01 as on Oracle, not the double's 1.00). Returns false with the error set.
bool scaled(sqlite3_context* ctx, sqlite3_value* value, int digits, Rounding how, Decimal& out, bool& isLong)
{
    bool null = false;
    if (!needDecimals(ctx, 1, &value, &out, null, isLong))
        return false;
    if (isLong) {
        double v = 0;
        number(value, v);
        const bool cut = how != Rounding::HalfAway;
        if (!longRoundable(ctx, v, digits, cut, roundingName(how)))
            return false;
        if (how == Rounding::Floor || how == Rounding::Ceiling)
            resultNumber(ctx, how == Rounding::Floor ? std::floor(v) : std::ceil(v));
        else
            resultNumber(ctx, longToScale(v, digits, cut));
        return false;
    }
    out = numeric::rounded(out, digits, how);
    return true;
}

int digitsArg(double d) { return int(std::clamp(std::trunc(d), -1000.0, 1000.0)); }

void roundOrTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv, Rounding how)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    double d = 0;
    if (argc > 1 && !needNumber(ctx, argv[1], d))
        return;
    Decimal r;
    bool isLong = false;
    if (scaled(ctx, argv[0], digitsArg(d), how, r, isLong))
        resultDecimal(ctx, r, roundingName(how));
}

// The result of + - * as an earlier translation wrote it: binary noise below
// the 15th digit dropped. Whole numbers pass untouched.
void numFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_FLOAT)
        return sqlite3_result_value(ctx, argv[0]);
    resultNumber(ctx, numeric::decimal15(sqlite3_value_double(argv[0])));
}

// CAST(x AS NUMBER(p, s)): rounded to s decimals; ORA-01438 when the whole
// part needs more than p - s digits.
void castNumberFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const int p = sqlite3_value_int(argv[1]), s = sqlite3_value_int(argv[2]);
    Decimal r;
    bool isLong = false;
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT && numeric::isLong(sqlite3_value_double(argv[0]))) {
        const double v = sqlite3_value_double(argv[0]);
        if (!longRoundable(ctx, v, s, false, QStringLiteral("CAST")))
            return;
        const double x = longToScale(v, s, false);
        if (std::fabs(x) >= std::pow(10.0, p - s))
            return resultError(ctx, QStringLiteral("ORA-01438: value larger than specified precision allowed for this column"));
        return resultNumber(ctx, x);
    }
    if (!scaled(ctx, argv[0], s, Rounding::HalfAway, r, isLong))
        return;
    if (!r.isZero() && numeric::digitCount(r) + r.exponent > p - s)
        return resultError(ctx, QStringLiteral("ORA-01438: value larger than specified precision allowed for this column"));
    resultDecimal(ctx, r, QStringLiteral("CAST"));
}

void roundFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    if (const QDateTime date = dateOf(argv[0]); date.isValid()) {
        try {
            return resultDate(ctx, dates::roundDate(date, argc > 1 ? text(argv[1]) : QStringLiteral("DD")));
        } catch (const FormatError& e) {
            return resultError(ctx, QString::fromUtf8(e.what()));
        }
    }
    roundOrTrunc(ctx, argc, argv, Rounding::HalfAway);
}

void truncFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    if (const QDateTime date = dateOf(argv[0]); date.isValid()) {
        try {
            return resultDate(ctx, dates::truncDate(date, argc > 1 ? text(argv[1]) : QStringLiteral("DD")));
        } catch (const FormatError& e) {
            return resultError(ctx, QString::fromUtf8(e.what()));
        }
    }
    roundOrTrunc(ctx, argc, argv, Rounding::Truncate);
}

template <Rounding How>  // Floor or Ceiling
void floorCeilFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    Decimal r;
    bool isLong = false;
    if (scaled(ctx, argv[0], 0, How, r, isLong))
        resultDecimal(ctx, r, roundingName(How));
}

void signFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    double v = 0;
    if (!needNumber(ctx, argv[0], v))
        return;
    sqlite3_result_int(ctx, (v > 0) - (v < 0));
}

// ---- dates --------------------------------------------------------------------

// DATE + n adds days; the fraction is the time of day.
void dateAddFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    QDateTime d;
    double days = 0;
    if (!needDate(ctx, argv[0], d) || !needNumber(ctx, argv[1], days))
        return;
    resultDatePlusDays(ctx, d, days);
}

void addMonthsFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    QDateTime d;
    double m = 0;
    if (!needDate(ctx, argv[0], d) || !needNumber(ctx, argv[1], m))
        return;
    resultAddMonths(ctx, d, m);
}

void lastDayFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    QDateTime d;
    if (!needDate(ctx, argv[0], d))
        return;
    resultDate(ctx, QDateTime(QDate(d.date().year(), d.date().month(), d.date().daysInMonth()), d.time()));
}

// ---- session ------------------------------------------------------------------

double clockOffsetSeconds(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    double offset = 0;
    if (sqlite3_prepare_v2(db, "SELECT OFFSET_SECONDS FROM main.ORA_CLOCK LIMIT 1", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        offset = sqlite3_column_double(stmt, 0);
    sqlite3_finalize(stmt);
    return offset;
}

void sysdateFn(sqlite3_context* ctx, int, sqlite3_value**)
{
    auto* state = static_cast<SessionState*>(sqlite3_user_data(ctx));
    statementClock(sqlite3_context_db_handle(ctx), *state);
    resultText(ctx, state->clockValue);
}

void userFn(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, static_cast<SessionState*>(sqlite3_user_data(ctx))->user);
}

// SET ROLE: the stored hash is SHA-256 over salt || password (UTF-8), lower-case hex.
void setRoleFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const QString role = text(argv[0]);
    const QByteArray password(static_cast<const char*>(sqlite3_value_blob(argv[1])), sqlite3_value_bytes(argv[1]));
    const QString notGranted = QStringLiteral("ORA-01924: role '%1' not granted or does not exist").arg(role);
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT SALT, PASSWORD_SHA256 FROM main.ORA_ROLE WHERE ROLE_NAME = ?1", -1, &stmt, nullptr) != SQLITE_OK) {
        // Not the host's database (no roles at all): say that, not "not granted".
        const QString why = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        return resultError(ctx, QStringLiteral("ORA-00942: table or view does not exist (ORA_ROLE: %1)").arg(why));
    }
    const QByteArray roleUtf8 = role.toUtf8();
    sqlite3_bind_text(stmt, 1, roleUtf8.constData(), int(roleUtf8.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) != SQLITE_ROW) {
        sqlite3_finalize(stmt);
        return resultError(ctx, notGranted);
    }
    const QByteArray salt(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), sqlite3_column_bytes(stmt, 0));
    const QByteArray stored = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)), sqlite3_column_bytes(stmt, 1)).toLower();
    sqlite3_finalize(stmt);
    const QByteArray actual = QCryptographicHash::hash(salt + password, QCryptographicHash::Sha256).toHex();
    unsigned diff = unsigned(actual.size() ^ stored.size());
    for (qsizetype i = 0; i < actual.size(); ++i)
        diff |= unsigned(char(actual[i]) ^ (i < stored.size() ? char(stored[i]) : 0));
    if (diff != 0)
        return resultError(ctx, QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(role));
    sqlite3_result_null(ctx);
}

// ---- SUM ----------------------------------------------------------------------

// SUM and AVG as Oracle adds decimals: exactly. The total is a numeric::Decimal
// kept as bytes, since SQLite aligns an aggregate's context for 8-byte values
// only; a long operand or a total past 38 digits is remembered and refused.
struct SumState {
    unsigned char total[sizeof(Decimal)];
    qint64 count;  // values added (NULLs aside), for AVG and for windows that drop rows
    bool any;
    enum Failure : unsigned char { None, LongOperand, TooManyDigits } failure;
};

// Adds `sign` times the value (a window drops a row with -1).
void sumAdd(sqlite3_context* ctx, sqlite3_value* value, int sign)
{
    auto* st = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!st)
        return sqlite3_result_error_nomem(ctx);
    if (isNull(value))
        return;
    st->count += sign;
    st->any = st->count > 0;
    Decimal d;
    switch (decimal(value, d)) {
    case Read::Number: break;
    case Read::Null: return;
    case Read::NotNumber: return resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
    case Read::Long: st->failure = SumState::LongOperand; return;
    case Read::TooManyDigits: st->failure = SumState::TooManyDigits; return;
    }
    Decimal total;
    std::memcpy(&total, st->total, sizeof total);
    if (!numeric::add(total, sign > 0 ? d : numeric::negated(d), total)) {
        st->failure = SumState::TooManyDigits;
        return;
    }
    std::memcpy(st->total, &total, sizeof total);
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv) { sumAdd(ctx, argv[0], 1); }

void sumInverse(sqlite3_context* ctx, int, sqlite3_value** argv) { sumAdd(ctx, argv[0], -1); }

// The total, or false with the refusal set; NULL (false, nothing set) without values.
bool sumTotal(sqlite3_context* ctx, const QString& name, Decimal& total)
{
    auto* st = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!st || !st->any) {
        sqlite3_result_null(ctx);
        return false;
    }
    if (st->failure == SumState::LongOperand) {
        resultError(ctx, QStringLiteral("%1 de um número com mais de 15 dígitos significativos não suportado: "
                                        "arredonde-o antes com ROUND").arg(name));
        return false;
    }
    if (st->failure == SumState::TooManyDigits) {
        resultTooManyDigits(ctx, name);
        return false;
    }
    std::memcpy(&total, st->total, sizeof total);
    return true;
}

// Also the window's current value: the state is left as it is.
void sumFinal(sqlite3_context* ctx)
{
    Decimal total;
    if (sumTotal(ctx, QStringLiteral("SUM"), total))
        resultDecimal(ctx, total, QStringLiteral("SUM"));
}

// AVG: the exact sum over the count, a quotient like any other: exact when
// it fits in 15 digits (0.1 and 0.2 average 0.15), long otherwise.
void avgFinal(sqlite3_context* ctx)
{
    Decimal total;
    if (!sumTotal(ctx, QStringLiteral("AVG"), total))
        return;
    const auto* st = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    resultQuotient(ctx, numeric::divide(total, numeric::fromInteger(st->count)));
}

// ---- WM_CONCAT --------------------------------------------------------------

void wmConcatStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto** acc = static_cast<QByteArray**>(sqlite3_aggregate_context(ctx, sizeof(QByteArray*)));
    if (!acc)
        return sqlite3_result_error_nomem(ctx);
    if (isNull(argv[0]))
        return;
    if (!*acc)
        *acc = new QByteArray;
    else
        (*acc)->append(',');
    (*acc)->append(text(argv[0]).toUtf8());
}

void wmConcatFinal(sqlite3_context* ctx)
{
    auto** acc = static_cast<QByteArray**>(sqlite3_aggregate_context(ctx, 0));
    if (!acc || !*acc)
        return sqlite3_result_null(ctx);
    sqlite3_result_text(ctx, (*acc)->constData(), int((*acc)->size()), SQLITE_TRANSIENT);
    delete *acc;
    *acc = nullptr;
}

using ScalarFn = void (*)(sqlite3_context*, int, sqlite3_value**);

// A run-time function and its implementation; its argument counts and flags
// are its line of the function catalogue.
struct Scalar {
    const char* name;
    ScalarFn fn;
};

}  // namespace

QDateTime statementClock(sqlite3* db, SessionState& state)
{
    if (state.clockStatement != state.statement || state.clockValue.isEmpty()) {
        const double offset = clockOffsetSeconds(db);
        state.clockNow = QDateTime::currentDateTime().addMSecs(qint64(std::llround(offset * 1000)));
        state.clockValue = format::storedDateTime(state.clockNow);
        state.clockStatement = state.statement;
    }
    return state.clockNow;
}

bool installFunctions(sqlite3* db, SessionState* state)
{
    static const Scalar functions[] = {
        {"UPPER", upperFn},                    {"LOWER", lowerFn},
        {"ORA_INITCAP", initcapFn},            {"ORA_SUBSTR", substrFn},
        {"ORA_INSTR", instrFn},                {"ORA_LENGTH", lengthFn},
        {"ORA_TRIM", trimFn<0>},               {"ORA_LTRIM", trimFn<1>},
        {"ORA_RTRIM", trimFn<2>},              {"ORA_LPAD", padFn<true>},
        {"ORA_RPAD", padFn<false>},            {"ORA_REPLACE", replaceFn},
        {"ORA_CONCAT", concatFn},              {"ORA_CHR", chrFn},
        {"ORA_ASCII", asciiFn},                {"ORA_TO_NUMBER", toNumberFn},
        {"ORA_SESSION_DATE", sessionDateFn},   {"ORA_NVL", nvlFn},
        {"ORA_NUM", numFn},                    {"ORA_CAST_NUMBER", castNumberFn},
        {"ORA_DIV", divFn},                    {"ORA_MOD", modFn},
        {"ORA_ROUND", roundFn},                {"ORA_TRUNC", truncFn},
        {"ORA_FLOOR", floorCeilFn<Rounding::Floor>},
        {"ORA_CEIL", floorCeilFn<Rounding::Ceiling>},
        {"ORA_SIGN", signFn},                  {"ORA_DATE_ADD", dateAddFn},
        {"ORA_ADD_MONTHS", addMonthsFn},       {"ORA_LAST_DAY", lastDayFn},
        {"ORA_EXACT", exactFn},                {"ORA_LONG_OP", longOpFn},
        {"ORA_ADD", foldFn<false>},            {"ORA_MUL", foldFn<true>},
        {"ORA_NUMBER_LITERAL", numberLiteralFn},
    };
    bool ok = true;
    for (const Scalar& f : functions)
        ok = ok && catalogue::installScalar(db, f.name, f.fn);
    ok = ok && installDateFunctions(db, state);
    ok = ok && catalogue::installScalar(db, "ORA_SYSDATE", sysdateFn, state);
    ok = ok && catalogue::installScalar(db, "ORA_USER", userFn, state);
    ok = ok && catalogue::installScalar(db, "ORA_SET_ROLE", setRoleFn);
    ok = ok && catalogue::installAggregate(db, "WM_CONCAT", wmConcatStep, wmConcatFinal);
    ok = ok && catalogue::installWindow(db, "ORA_SUM", sumStep, sumFinal, sumFinal, sumInverse);
    ok = ok && catalogue::installWindow(db, "ORA_AVG", sumStep, avgFinal, avgFinal, sumInverse);
    ok = ok && installReportFunctions(db);
    ok = ok && installTypedValueFunctions(db);
    // Oracle's LIKE tells upper from lower case.
    ok = ok && sqlite3_exec(db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr) == SQLITE_OK;
    return ok;
}

}  // namespace oraclesqlite
