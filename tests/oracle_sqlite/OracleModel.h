#pragma once
// An independent model of Oracle's expression semantics over a small typed
// table and typed binds, and a generator of random expressions with their
// SQL text. The model is written from Oracle's rules, not from the dialect:
// static types decide implicit conversions (text to NUMBER, text to DATE by
// the session format dd/mm/yyyy [hh24:mi[:ss]], NUMBER and DATE to text),
// NULL propagates, '' is NULL, || skips NULLs, NVL evaluates both arguments.
// Numbers and times of day are kept to binary-exact values (halves, quarters
// of a day) so the arithmetic is exact in any representation.
#include <QDateTime>
#include <array>
#include <QRegularExpression>
#include <QString>
#include <QVariant>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace oramodel {

enum class Type { Number, Text, Date, Bool };

struct Val {
    enum Kind { Null, Num, Txt, Dat } kind = Null;
    double num = 0;
    QString txt;
    QDateTime date;
    static Val number(double v) { Val x; x.kind = Num; x.num = v; return x; }
    static Val text(const QString& s) { Val x; if (!s.isEmpty()) { x.kind = Txt; x.txt = s; } return x; }
    static Val dateOf(const QDateTime& d) { Val x; x.kind = Dat; x.date = d; return x; }
    bool isNull() const { return kind == Null; }
};

// An evaluation: a value, Oracle's error, or (after a short-circuit Oracle may
// or may not take) either of the two.
struct Outcome {
    Val value;
    bool error = false;
    bool either = false;  // value, or an error: both are Oracle's answers
    static Outcome fail() { Outcome o; o.error = true; return o; }
};

// Three-valued truth, as a value: Num 1 true, Num 0 false, Null unknown.
inline Val truth(std::optional<bool> b) { return b ? Val::number(*b ? 1 : 0) : Val(); }

struct Row {
    int id = 0;
    Val n, t, d;  // columns N NUMBER, T VARCHAR2(20), D DATE
};

struct Binds {
    Val bn, bt, bd;  // :BN bound as a float, :BT as a text, :BD as a date
};

// ---- Oracle's conversions ------------------------------------------------------

inline QString numberText(double v)
{
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    QString s = QString::number(v, 'f', 10);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    return s;
}

inline std::optional<double> toNumber(const QString& s)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)\s*$)"));
    if (!re.match(s).hasMatch())
        return std::nullopt;
    return s.trimmed().toDouble();
}

// The session format dd/mm/yyyy [hh24:mi[:ss]] read as Oracle reads a format:
// any punctuation stands for the format's, and YYYY takes one to four digits.
inline std::optional<QDateTime> toDate(const QString& s)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*(\d{1,2})[^\w](\d{1,2})[^\w](\d{1,4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const auto m = re.match(s);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return QDateTime(d, t);
}

// A value of static type `from` as one of type `to`; nullopt is Oracle's error.
inline std::optional<Val> convert(const Val& v, Type from, Type to)
{
    if (v.isNull() || from == to)
        return v;
    if (to == Type::Text)
        return Val::text(from == Type::Number ? numberText(v.num) : v.date.toString(QStringLiteral("dd/MM/yyyy")));
    if (from == Type::Text && to == Type::Number) {
        if (auto n = toNumber(v.txt))
            return Val::number(*n);
        return std::nullopt;
    }
    if (from == Type::Text && to == Type::Date) {
        if (auto d = toDate(v.txt))
            return Val::dateOf(*d);
        return std::nullopt;
    }
    return std::nullopt;  // DATE <-> NUMBER: never generated
}

// The value as the test reads it back from SQLite: numbers as SQLite prints
// them, dates as the stored text.
inline QString cell(const Val& v)
{
    switch (v.kind) {
    case Val::Null: return QStringLiteral("~");
    case Val::Num: return v.num == std::floor(v.num) && std::fabs(v.num) < 9e15 ? QString::number(qint64(v.num)) : QString::number(v.num, 'g', 15);
    case Val::Txt: return v.txt;
    case Val::Dat: return v.date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return {};
}

// ---- expressions -------------------------------------------------------------

struct Expr {
    Type type;
    QString sql;
    std::function<Outcome(const Row&, const Binds&)> eval;
};
using ExprPtr = std::shared_ptr<const Expr>;

// Where choices come from: a seeded generator in the test, the input bytes in the fuzzer.
using Pick = std::function<int(int)>;  // a number in [0, n)

class Generator {
public:
    explicit Generator(Pick pick) : pick_(std::move(pick)) {}

    ExprPtr of(Type t, int depth)
    {
        if (depth <= 0 || pick_(3) == 0)
            return leaf(t);
        switch (t) {
        case Type::Number: return number(depth);
        case Type::Text: return text(depth);
        case Type::Date: return date(depth);
        case Type::Bool: return condition(depth);
        }
        return leaf(t);
    }

    Type anyType() { return Type(pick_(4)); }

private:
    static ExprPtr make(Type t, QString sql, std::function<Outcome(const Row&, const Binds&)> f)
    {
        return std::make_shared<const Expr>(Expr{t, std::move(sql), std::move(f)});
    }

    static ExprPtr constant(Type t, const QString& sql, Val v)
    {
        return make(t, sql, [v](const Row&, const Binds&) { Outcome o; o.value = v; return o; });
    }

    ExprPtr leaf(Type t)
    {
        switch (t) {
        case Type::Number:
            switch (pick_(5)) {
            case 0: return make(t, QStringLiteral("N"), [](const Row& r, const Binds&) { Outcome o; o.value = r.n; return o; });
            case 1: return make(t, QStringLiteral(":BN"), [](const Row&, const Binds& b) { Outcome o; o.value = b.bn; return o; });
            case 2: return constant(t, QStringLiteral("1.5"), Val::number(1.5));
            case 3: return constant(t, QStringLiteral("12"), Val::number(12));
            default: return constant(t, QStringLiteral("0"), Val::number(0));
            }
        case Type::Text: {
            static const char* const literals[] = {"12", "ab", "15/12/2026", "14/12/2026 06:00", " 7"};
            const int k = pick_(7);
            if (k == 0)
                return make(t, QStringLiteral("T"), [](const Row& r, const Binds&) { Outcome o; o.value = r.t; return o; });
            if (k == 1)
                return make(t, QStringLiteral(":BT"), [](const Row&, const Binds& b) { Outcome o; o.value = b.bt; return o; });
            const QString lit = QString::fromLatin1(literals[k - 2]);
            return constant(t, u'\'' + lit + u'\'', Val::text(lit));
        }
        case Type::Date:
            switch (pick_(3)) {
            case 0: return make(t, QStringLiteral("D"), [](const Row& r, const Binds&) { Outcome o; o.value = r.d; return o; });
            case 1: return make(t, QStringLiteral(":BD"), [](const Row&, const Binds& b) { Outcome o; o.value = b.bd; return o; });
            default: return constant(t, QStringLiteral("DATE '2026-12-15'"), Val::dateOf(QDateTime(QDate(2026, 12, 15), QTime(0, 0))));
            }
        case Type::Bool: return condition(0);
        }
        return {};
    }

    // A function of one value, NULL for NULL.
    template <typename F>
    static ExprPtr unary(Type t, QString sql, ExprPtr a, F f)
    {
        return make(t, std::move(sql), [a, f](const Row& r, const Binds& bs) {
            Outcome x = a->eval(r, bs);
            if (!x.error && !x.value.isNull())
                x.value = f(x.value);
            return x;
        });
    }

    // Both operands evaluated; the first error wins.
    template <typename F>
    static ExprPtr binary(Type t, QString sql, ExprPtr a, ExprPtr b, F f)
    {
        return make(t, std::move(sql), [a, b, f](const Row& r, const Binds& bs) {
            const Outcome x = a->eval(r, bs), y = b->eval(r, bs);
            if (x.error || y.error)
                return Outcome::fail();
            Outcome o = f(x.value, y.value);
            o.either = o.either || x.either || y.either;
            return o;
        });
    }

    static Outcome converted(const Val& v, Type from, Type to)
    {
        auto c = convert(v, from, to);
        if (!c)
            return Outcome::fail();
        Outcome o;
        o.value = *c;
        return o;
    }

    ExprPtr number(int depth)
    {
        switch (pick_(11)) {
        case 8: {  // MOD(m, n) = m - n * TRUNC(m / n) on decimals; m when n is 0
            static const char* const divisors[] = {"0.1", "0.3", "0.7", "4", "-4", "0"};
            const int d = pick_(6);
            // Decimal dividends too, which a double holds inexactly (0.3, 1.1).
            static const char* const dividends[] = {"0.3", "1.1", "2.675", "2.1", "-0.9"};
            const int m = pick_(7);
            ExprPtr a = m < 5 ? constant(Type::Number, QLatin1String(dividends[m]), Val::number(QString::fromLatin1(dividends[m]).toDouble()))
                              : of(Type::Number, depth - 1);
            const double n = QString::fromLatin1(divisors[d]).toDouble();
            return unary(Type::Number, QStringLiteral("MOD(%1, %2)").arg(a->sql, QLatin1String(divisors[d])), a, [n](const Val& x) {
                const long long m = std::llround(x.num * 1e6), k = std::llround(n * 1e6);
                return Val::number(k == 0 ? x.num : double(m % k) / 1e6);
            });
        }
        case 9: {  // a || b + c: || and + on one level, left to right; the text read as a number
            ExprPtr a = of(anyTypeButBool(), depth - 1), b = of(anyTypeButBool(), depth - 1), c = of(Type::Number, depth - 1);
            const Type ta = a->type, tb = b->type;
            return make(Type::Number, QStringLiteral("(%1 || %2 + %3)").arg(a->sql, b->sql, c->sql), [a, b, c, ta, tb](const Row& r, const Binds& bs) {
                const Outcome x = a->eval(r, bs), y = b->eval(r, bs), z = c->eval(r, bs);
                if (x.error || y.error || z.error)
                    return Outcome::fail();
                const Val joined = Val::text(convert(x.value, ta, Type::Text)->txt + convert(y.value, tb, Type::Text)->txt);
                auto n = convert(joined, Type::Text, Type::Number);
                if (!n)
                    return Outcome::fail();
                Outcome o;
                if (!n->isNull() && !z.value.isNull())
                    o.value = Val::number(n->num + z.value.num);
                o.either = x.either || y.either || z.either;
                return o;
            });
        }
        case 10: {  // a scalar subquery: NULL without rows, its value with one, ORA-01427 with more
            const int k = pick_(3);
            return make(Type::Number, QStringLiteral("(SELECT X.N FROM ZOLTA_PEC.T X WHERE X.ID <= %1)").arg(k), [k](const Row&, const Binds&) {
                if (k > 1)
                    return Outcome::fail();
                Outcome o;
                if (k == 1)
                    o.value = Val::number(12);  // N of row 1
                return o;
            });
        }
        case 0:
        case 1: {  // + - * over numbers or texts read as numbers
            static const char* const ops[] = {"+", "-", "*"};
            const int op = pick_(3);
            ExprPtr a = of(pick_(4) == 0 ? Type::Text : Type::Number, depth - 1);
            ExprPtr b = of(pick_(4) == 0 ? Type::Text : Type::Number, depth - 1);
            const Type ta = a->type, tb = b->type;
            return binary(Type::Number, u'(' + a->sql + u' ' + QLatin1String(ops[op]) + u' ' + b->sql + u')', a, b,
                          [op, ta, tb](const Val& x, const Val& y) {
                              auto p = convert(x, ta, Type::Number), q = convert(y, tb, Type::Number);
                              if (!p || !q)
                                  return Outcome::fail();
                              Outcome o;
                              if (!p->isNull() && !q->isNull())
                                  o.value = Val::number(op == 0 ? p->num + q->num : op == 1 ? p->num - q->num : p->num * q->num);
                              return o;
                          });
        }
        case 2: {  // DATE - DATE: days between
            ExprPtr a = of(Type::Date, depth - 1), b = of(Type::Date, depth - 1);
            return binary(Type::Number, u'(' + a->sql + QStringLiteral(" - ") + b->sql + u')', a, b, [](const Val& x, const Val& y) {
                Outcome o;
                if (!x.isNull() && !y.isNull())
                    o.value = Val::number(double(y.date.secsTo(x.date)) / 86400.0);
                return o;
            });
        }
        case 3: {  // NVL(number, number or text)
            ExprPtr a = of(Type::Number, depth - 1), b = of(pick_(2) ? Type::Text : Type::Number, depth - 1);
            return nvl(a, b);
        }
        case 4: {
            ExprPtr a = of(pick_(3) == 0 ? Type::Date : Type::Text, depth - 1);
            const Type ta = a->type;
            return make(Type::Number, QStringLiteral("LENGTH(") + a->sql + u')', [a, ta](const Row& r, const Binds& b) {
                const Outcome x = a->eval(r, b);
                if (x.error)
                    return x;
                Outcome o = converted(x.value, ta, Type::Text);
                if (!o.error && !o.value.isNull())
                    o.value = Val::number(o.value.txt.size());
                o.either = x.either;
                return o;
            });
        }
        case 5: {  // EXTRACT(YEAR|MONTH|DAY FROM date)
            static const char* const fields[] = {"YEAR", "MONTH", "DAY"};
            const int f = pick_(3);
            ExprPtr a = of(Type::Date, depth - 1);
            return unary(Type::Number, QStringLiteral("EXTRACT(%1 FROM %2)").arg(QLatin1String(fields[f]), a->sql), a, [f](const Val& x) {
                const QDate d = x.date.date();
                return Val::number(f == 0 ? d.year() : f == 1 ? d.month() : d.day());
            });
        }
        case 6: {  // MONTHS_BETWEEN: whole on the same day or two last days, else in 31-day months with the time
            ExprPtr a = of(Type::Date, depth - 1), b = of(Type::Date, depth - 1);
            return binary(Type::Number, QStringLiteral("MONTHS_BETWEEN(") + a->sql + QStringLiteral(", ") + b->sql + u')', a, b,
                          [](const Val& x, const Val& y) {
                              Outcome o;
                              if (x.isNull() || y.isNull())
                                  return o;
                              const QDate p = x.date.date(), q = y.date.date();
                              const int months = (p.year() - q.year()) * 12 + p.month() - q.month();
                              const bool lastDays = p.addDays(1).month() != p.month() && q.addDays(1).month() != q.month();
                              if (p.day() == q.day() || lastDays) {
                                  o.value = Val::number(months);
                                  return o;
                              }
                              const double seconds = double(months) * 31 * 86400 + double(p.day() - q.day()) * 86400
                                  + (x.date.time().msecsSinceStartOfDay() - y.date.time().msecsSinceStartOfDay()) / 1000;
                              o.value = Val::number(seconds / (31.0 * 86400));
                              return o;
                          });
        }
        default: return caseOf(Type::Number, depth);
        }
    }

    ExprPtr text(int depth)
    {
        switch (pick_(7)) {
        case 5: {  // TO_CHAR(number, format): rounded half away on the decimals, '#' when too wide
            static const char* const formats[] = {"0.00", "999.9", "99", "990.00"};
            const QString fmt = QLatin1String(formats[pick_(4)]);
            ExprPtr a = of(Type::Number, depth - 1);
            return unary(Type::Text, QStringLiteral("TO_CHAR(%1, '%2')").arg(a->sql, fmt), a, [fmt](const Val& x) {
                const qsizetype point = fmt.indexOf(u'.');
                const QString intFmt = point < 0 ? fmt : fmt.left(point);
                const int f = point < 0 ? 0 : int(fmt.size() - point - 1);
                const long long unit = std::llround(std::pow(10.0, f));
                const long long scaled = std::llround(std::fabs(x.num) * double(unit));
                QString digits = QString::number(scaled / unit);
                const qsizetype zero = intFmt.indexOf(u'0');
                if (digits == u"0" && zero < 0 && f > 0)
                    digits.clear();
                if (zero >= 0)
                    digits = digits.rightJustified(intFmt.size() - zero, u'0');
                if (digits.size() > intFmt.size())
                    return Val::text(QString(fmt.size() + 1, u'#'));
                QString body = (x.num < 0 && scaled != 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits;
                if (f > 0)
                    body += u'.' + QString::number(scaled % unit).rightJustified(f, u'0');
                return Val::text(body.rightJustified(fmt.size() + 1, u' '));
            });
        }
        case 6: {  // CAST(text AS VARCHAR2(n)): a value cut to n, a literal longer than n an error
            const int n = std::array{1, 3, 20}[size_t(pick_(3))];
            ExprPtr a = of(Type::Text, depth - 1);
            static const QRegularExpression literal(QStringLiteral(R"(^'[^']*'$)"));
            const bool isLiteral = literal.match(a->sql).hasMatch();
            return make(Type::Text, QStringLiteral("CAST(%1 AS VARCHAR2(%2))").arg(a->sql).arg(n), [a, n, isLiteral](const Row& r, const Binds& bs) {
                Outcome x = a->eval(r, bs);
                if (x.error || x.value.isNull())
                    return x;
                if (x.value.txt.toUtf8().size() > n) {
                    if (isLiteral)
                        return Outcome::fail();
                    x.value = Val::text(x.value.txt.left(n));
                }
                return x;
            });
        }
        case 0: {  // || of anything: NULLs add nothing
            ExprPtr a = of(anyTypeButBool(), depth - 1), b = of(anyTypeButBool(), depth - 1);
            const Type ta = a->type, tb = b->type;
            return binary(Type::Text, u'(' + a->sql + QStringLiteral(" || ") + b->sql + u')', a, b, [ta, tb](const Val& x, const Val& y) {
                const Val p = *convert(x, ta, Type::Text), q = *convert(y, tb, Type::Text);
                Outcome o;
                o.value = Val::text(p.txt + q.txt);
                return o;
            });
        }
        case 1: {
            ExprPtr a = of(anyTypeButBool(), depth - 1);
            const Type ta = a->type;
            return make(Type::Text, QStringLiteral("SUBSTR(") + a->sql + QStringLiteral(", 2, 3)"), [a, ta](const Row& r, const Binds& b) {
                Outcome x = a->eval(r, b);
                if (x.error)
                    return x;
                x.value = Val::text(convert(x.value, ta, Type::Text)->txt.mid(1, 3));
                return x;
            });
        }
        case 2: {
            ExprPtr a = of(Type::Text, depth - 1), b = of(pick_(2) ? Type::Number : Type::Text, depth - 1);
            return nvl(a, b);
        }
        case 3: {  // month and day names in Portuguese, the session's default language
            static const char* const formats[] = {"DD MON YYYY", "FMDay", "Mon", "DAY", "FMMonth"};
            const int f = pick_(5);
            ExprPtr a = of(Type::Date, depth - 1);
            return unary(Type::Text, QStringLiteral("TO_CHAR(%1, '%2')").arg(a->sql, QLatin1String(formats[f])), a, [f](const Val& x) {
                static const char16_t* const months[] = {u"JANEIRO", u"FEVEREIRO", u"MARÇO", u"ABRIL", u"MAIO", u"JUNHO",
                                                         u"JULHO", u"AGOSTO", u"SETEMBRO", u"OUTUBRO", u"NOVEMBRO", u"DEZEMBRO"};
                static const char16_t* const days[] = {u"DOMINGO", u"SEGUNDA-FEIRA", u"TERÇA-FEIRA", u"QUARTA-FEIRA",
                                                       u"QUINTA-FEIRA", u"SEXTA-FEIRA", u"SÁBADO"};
                const QDate d = x.date.date();
                const QString month = QString::fromUtf16(months[d.month() - 1]);
                const QString day = QString::fromUtf16(days[d.dayOfWeek() % 7]);
                auto capitalized = [](const QString& upper) {  // Segunda-Feira
                    QString out = upper.toLower();
                    for (qsizetype i = 0; i < out.size(); ++i)
                        if (i == 0 || out.at(i - 1) == u'-')
                            out[i] = out.at(i).toUpper();
                    return out;
                };
                switch (f) {
                case 0: return Val::text(QStringLiteral("%1 %2 %3").arg(d.day(), 2, 10, QChar(u'0')).arg(month.left(3)).arg(d.year()));
                case 1: return Val::text(capitalized(day));
                case 2: return Val::text(capitalized(month.left(3)));
                case 3: return Val::text(day.leftJustified(13, u' '));  // the longest, SEGUNDA-FEIRA
                default: return Val::text(capitalized(month));
                }
            });
        }
        default: return caseOf(Type::Text, depth);
        }
    }

    ExprPtr date(int depth)
    {
        switch (pick_(6)) {
        case 0: {  // DATE + n, DATE - n: days
            const bool minus = pick_(2);
            ExprPtr a = of(Type::Date, depth - 1), b = of(Type::Number, depth - 1);
            return binary(Type::Date, u'(' + a->sql + (minus ? QStringLiteral(" - ") : QStringLiteral(" + ")) + b->sql + u')', a, b,
                          [minus](const Val& x, const Val& y) {
                              Outcome o;
                              if (!x.isNull() && !y.isNull())
                                  o.value = Val::dateOf(x.date.addSecs(std::llround((minus ? -y.num : y.num) * 86400.0)));
                              return o;
                          });
        }
        case 1: {
            ExprPtr a = of(Type::Date, depth - 1), b = of(pick_(2) ? Type::Text : Type::Date, depth - 1);
            return nvl(a, b);
        }
        case 2: {  // GREATEST converts the rest to the first's type; NULL if any is NULL
            ExprPtr a = of(Type::Date, depth - 1), b = of(pick_(2) ? Type::Text : Type::Date, depth - 1);
            const Type tb = b->type;
            return binary(Type::Date, QStringLiteral("GREATEST(") + a->sql + QStringLiteral(", ") + b->sql + u')', a, b, [tb](const Val& x, const Val& y) {
                auto q = convert(y, tb, Type::Date);
                if (!q)
                    return Outcome::fail();
                Outcome o;
                if (!x.isNull() && !q->isNull())
                    o.value = x.date >= q->date ? x : *q;
                return o;
            });
        }
        case 3: {  // TRUNC and ROUND to a unit of the calendar
            static const char* const units[] = {"DD", "MM", "YYYY", "Q", "HH24", "MI", "IW", "D"};
            const int u = pick_(8);
            const bool round = pick_(2);
            ExprPtr a = of(Type::Date, depth - 1);
            return unary(Type::Date, QStringLiteral("%1(%2, '%3')").arg(round ? QStringLiteral("ROUND") : QStringLiteral("TRUNC"), a->sql, QLatin1String(units[u])),
                         a, [u, round](const Val& x) { return Val::dateOf(calendarUnit(x.date, u, round)); });
        }
        case 4: {  // ADD_MONTHS: from a last day, or past the target's last day, to the target's last day
            const int k = std::array{1, -1, 12, 3}[size_t(pick_(4))];
            ExprPtr a = of(Type::Date, depth - 1);
            return unary(Type::Date, QStringLiteral("ADD_MONTHS(%1, %2)").arg(a->sql).arg(k), a, [k](const Val& x) {
                const QDate d = x.date.date();
                const int index = d.year() * 12 + d.month() - 1 + k;
                const QDate first(index / 12, index % 12 + 1, 1);
                const int last = first.daysInMonth();
                const bool fromLast = d.day() == d.daysInMonth();
                return Val::dateOf(QDateTime(first.addDays((fromLast || d.day() > last ? last : d.day()) - 1), x.date.time()));
            });
        }
        default: return caseOf(Type::Date, depth);
        }
    }

    // The start of the unit `x` falls in (TRUNC), or the nearest start (ROUND):
    // a year from 1 July on, a quarter from the 16th of its second month, a
    // month from the 16th, a day from noon, an hour from half past, a minute
    // from 30 s, an ISO week (Monday) or a Brazilian week (Sunday) from half a
    // week on. Julian day numbers count Monday as 0 modulo 7.
    static QDateTime calendarUnit(const QDateTime& x, int unit, bool round)
    {
        const QDate d = x.date();
        const int secs = x.time().msecsSinceStartOfDay() / 1000;
        auto at = [](const QDate& day, int seconds = 0) { return QDateTime(day, QTime(0, 0).addSecs(seconds)); };
        switch (unit) {
        case 0: return at(d.addDays(round && secs >= 43200 ? 1 : 0));
        case 1: return at(QDate(d.year(), d.month(), 1).addMonths(round && d.day() >= 16 ? 1 : 0));
        case 2: return at(QDate(d.year() + (round && d.month() >= 7 ? 1 : 0), 1, 1));
        case 3: {
            const int inQuarter = (d.month() - 1) % 3;
            const bool up = round && (inQuarter == 2 || (inQuarter == 1 && d.day() >= 16));
            return at(QDate(d.year(), d.month() - inQuarter, 1).addMonths(up ? 3 : 0));
        }
        case 4: return at(d, (secs / 3600 + (round && secs % 3600 >= 1800 ? 1 : 0)) * 3600);
        case 5: return at(d, (secs / 60 + (round && secs % 60 >= 30 ? 1 : 0)) * 60);
        default: {
            const qint64 jd = d.toJulianDay();
            const qint64 start = unit == 6 ? jd - jd % 7 : jd - (jd + 1) % 7;
            const qint64 into = (jd - start) * 86400 + secs;  // seconds since the week began
            return at(QDate::fromJulianDay(start + (round && into >= 302400 ? 7 : 0)));
        }
        }
    }

    // NVL(a, b): b is converted to a's type, and evaluated, whatever a is.
    static ExprPtr nvl(ExprPtr a, ExprPtr b)
    {
        const Type ta = a->type, tb = b->type;
        return binary(ta, QStringLiteral("NVL(") + a->sql + QStringLiteral(", ") + b->sql + u')', a, b, [ta, tb](const Val& x, const Val& y) {
            auto q = convert(y, tb, ta);
            if (!q)
                return Outcome::fail();
            Outcome o;
            o.value = x.isNull() ? *q : x;
            return o;
        });
    }

    // CASE WHEN c THEN a ELSE b END: only the branch taken is evaluated.
    ExprPtr caseOf(Type t, int depth)
    {
        ExprPtr c = condition(depth - 1), a = of(t, depth - 1), b = of(t, depth - 1);
        return make(t, QStringLiteral("CASE WHEN ") + c->sql + QStringLiteral(" THEN ") + a->sql + QStringLiteral(" ELSE ") + b->sql + QStringLiteral(" END"),
                    [c, a, b](const Row& r, const Binds& bs) {
                        const Outcome x = c->eval(r, bs);
                        if (x.error)
                            return x;
                        Outcome o = (x.value.kind == Val::Num && x.value.num == 1) ? a->eval(r, bs) : b->eval(r, bs);
                        o.either = o.either || x.either;
                        return o;
                    });
    }

    Type anyTypeButBool() { return Type(pick_(3)); }

    // The type two compared values meet in (text is read as the other's type).
    static Type meeting(Type a, Type b) { return a == Type::Text ? b : a; }

    ExprPtr condition(int depth)
    {
        const int k = depth <= 0 ? pick_(2) : pick_(5);
        if (k <= 1) {  // a comparison, or an IN list, of two types that compare
            static const Type pairs[][2] = {{Type::Number, Type::Number}, {Type::Number, Type::Text}, {Type::Text, Type::Number},
                                            {Type::Text, Type::Text},     {Type::Date, Type::Date},   {Type::Date, Type::Text},
                                            {Type::Text, Type::Date}};
            const auto& p = pairs[pick_(7)];
            ExprPtr a = of(p[0], depth - 1), b = of(p[1], depth - 1);
            const Type meet = meeting(p[0], p[1]);
            const Type ta = p[0], tb = p[1];
            if (k == 1) {
                ExprPtr c = of(p[1], depth - 1);
                return make(Type::Bool, u'(' + a->sql + QStringLiteral(" IN (") + b->sql + QStringLiteral(", ") + c->sql + QStringLiteral("))"),
                            [a, b, c, ta, tb, meet](const Row& r, const Binds& bs) {
                                // x IN (y, z) is x = y OR x = z: a match may spare the other's error.
                                const Outcome x = a->eval(r, bs);
                                if (x.error)
                                    return x;
                                auto item = [&](const ExprPtr& e) {
                                    const Outcome y = e->eval(r, bs);
                                    if (y.error)
                                        return y;
                                    Outcome o = compare(x.value, ta, y.value, tb, meet, QStringLiteral("="));
                                    o.either = o.either || y.either;
                                    return o;
                                };
                                Outcome o = orOutcome(item(b), item(c));
                                o.either = o.either || x.either;
                                return o;
                            });
            }
            static const char* const ops[] = {"=", "<>", "<", ">=" };
            const QString op = QLatin1String(ops[pick_(4)]);
            return binary(Type::Bool, u'(' + a->sql + u' ' + op + u' ' + b->sql + u')', a, b,
                          [ta, tb, meet, op](const Val& x, const Val& y) { return compare(x, ta, y, tb, meet, op); });
        }
        if (k == 2) {
            ExprPtr a = of(anyTypeButBool(), depth - 1);
            return make(Type::Bool, u'(' + a->sql + QStringLiteral(" IS NULL)"), [a](const Row& r, const Binds& b) {
                Outcome x = a->eval(r, b);
                if (!x.error)
                    x.value = truth(x.value.isNull());
                return x;
            });
        }
        if (k == 3) {
            ExprPtr a = condition(depth - 1);
            return make(Type::Bool, QStringLiteral("(NOT ") + a->sql + u')', [a](const Row& r, const Binds& b) {
                Outcome x = a->eval(r, b);
                if (!x.error && !x.value.isNull())
                    x.value = truth(x.value.num != 1);
                return x;
            });
        }
        // AND / OR: a side that decides alone may spare Oracle the other's error.
        const bool isAnd = pick_(2);
        ExprPtr a = condition(depth - 1), b = condition(depth - 1);
        return make(Type::Bool, u'(' + a->sql + (isAnd ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) + b->sql + u')',
                    [a, b, isAnd](const Row& r, const Binds& bs) {
                        const Outcome x = a->eval(r, bs), y = b->eval(r, bs);
                        return isAnd ? logicalOutcome(x, y, false) : logicalOutcome(x, y, true);
                    });
    }

    static Outcome orOutcome(const Outcome& x, const Outcome& y) { return logicalOutcome(x, y, true); }

    // AND (decided by FALSE) or OR (decided by TRUE) of two outcomes. The order
    // of evaluation is the database's: when one side decides alone, or is
    // unknown where only TRUE matters (a WHEN, a WHERE), the other may never be
    // evaluated, so its error may or may not be raised.
    static Outcome logicalOutcome(const Outcome& x, const Outcome& y, bool isOr)
    {
        const Val decider = truth(isOr);
        auto decides = [&](const Outcome& o) { return !o.error && o.value.kind == Val::Num && o.value.num == decider.num; };
        if (x.error && y.error)
            return Outcome::fail();
        if (x.error || y.error) {
            Outcome o;
            o.value = decides(x) || decides(y) ? decider : Val();
            o.either = true;
            return o;
        }
        Outcome o = logicOf(x.value, y.value, isOr);
        o.either = x.either || y.either;
        return o;
    }

    // Three-valued AND (decided by FALSE) or OR (decided by TRUE).
    static Outcome logicOf(const Val& a, const Val& b, bool isOr)
    {
        const double decider = isOr ? 1 : 0;
        Outcome o;
        if ((a.kind == Val::Num && a.num == decider) || (b.kind == Val::Num && b.num == decider))
            o.value = truth(isOr);
        else if (a.isNull() || b.isNull())
            o.value = Val();
        else
            o.value = truth(!isOr);
        return o;
    }

    static Outcome compare(const Val& x, Type tx, const Val& y, Type ty, Type meet, const QString& op)
    {
        auto p = convert(x, tx, meet), q = convert(y, ty, meet);
        if (!p || !q)
            return Outcome::fail();
        Outcome o;
        if (p->isNull() || q->isNull())
            return o;
        int c = 0;
        switch (meet) {
        case Type::Number: c = p->num < q->num ? -1 : p->num > q->num ? 1 : 0; break;
        case Type::Date: c = p->date < q->date ? -1 : p->date > q->date ? 1 : 0; break;
        default: c = p->txt.compare(q->txt) < 0 ? -1 : p->txt.compare(q->txt) > 0 ? 1 : 0; break;
        }
        const bool r = op == u"=" ? c == 0 : op == u"<>" ? c != 0 : op == u"<" ? c < 0 : c >= 0;
        o.value = truth(r);
        return o;
    }

    Pick pick_;
};

// The fixed table the expressions run over (also written as SQL by the test).
inline const std::vector<Row>& rows()
{
    static const std::vector<Row> r = [] {
        auto d = [](int y, int mo, int day, int h = 0, int mi = 0) { return Val::dateOf(QDateTime(QDate(y, mo, day), QTime(h, mi))); };
        return std::vector<Row>{
            {1, Val::number(12), Val::text(QStringLiteral("12")), d(2026, 12, 15)},
            {2, Val::number(1.5), Val::text(QStringLiteral("15/12/2026")), d(2026, 12, 14, 6, 0)},
            {3, Val(), Val::text(QStringLiteral("ab")), Val()},
            {4, Val::number(-3), Val(), d(2027, 1, 1)},
            {5, Val::number(0), Val::text(QStringLiteral(" 7")), d(2026, 12, 15, 12)},
            {6, Val::number(100), Val::text(QStringLiteral("14/12/2026 06:00")), Val()},
        };
    }();
    return r;
}

inline QString sqlLiteral(const Val& v)
{
    switch (v.kind) {
    case Val::Null: return QStringLiteral("NULL");
    case Val::Num: return numberText(v.num).startsWith(u'.') ? u'0' + numberText(v.num) : numberText(v.num).replace(QLatin1String("-."), QLatin1String("-0."));
    case Val::Txt: return u'\'' + v.txt + u'\'';
    case Val::Dat: return u'\'' + cell(v) + u'\'';
    }
    return {};
}

inline QString fixtureSql()
{
    QString sql = QStringLiteral("CREATE TABLE T (ID NUMBER(5), N NUMBER, T VARCHAR2(20), D DATE);\n");
    for (const Row& r : rows())
        sql += QStringLiteral("INSERT INTO T VALUES (%1, %2, %3, %4);\n").arg(r.id).arg(sqlLiteral(r.n), sqlLiteral(r.t), sqlLiteral(r.d));
    return sql;
}

// Oracle's order of two non-NULL values of one column (text by its bytes).
inline int compareValues(const Val& a, const Val& b)
{
    switch (a.kind) {
    case Val::Num: return a.num < b.num ? -1 : a.num > b.num ? 1 : 0;
    case Val::Txt: return a.txt.toUtf8().compare(b.txt.toUtf8());
    case Val::Dat: return a.date < b.date ? -1 : a.date > b.date ? 1 : 0;
    case Val::Null: break;
    }
    return 0;
}

}  // namespace oramodel
