// Calls of Oracle's built-in functions, windows and routines of the host
// database.
#include "Writer.h"

#include <QSet>

namespace oraclesqlite::rewriter {

QString Writer::routineCall(const Expr& e, const Scope& scope)
{
    argumentLimit(e);
    QStringList parts;
    for (const Ident& p : e.names)
        parts << p.name.toUpper();
    return parts.join(QStringLiteral("__")) + u'(' + args(e, scope) + u')';
}

// SQLite passes at most 127 arguments to a function.
void Writer::argumentLimit(const Expr& e)
{
    if (e.args.size() > kMaxCallArgs)
        throw refusal(Refusal::TooManyCallArguments, e.pos, {dottedName(e.names), QString::number(kMaxCallArgs)});
}

void Writer::arity(const Expr& e, const QString& f, size_t min, size_t max)
{
    if (e.star || e.args.size() < min || e.args.size() > max)
        throw refusal(Refusal::ArgumentCount, e.pos, {f, QString::number(e.args.size())});
    argumentLimit(e);
}

QString Writer::window(const Expr& e, const Scope& scope)
{
    if (!e.over)
        return {};
    QStringList parts;
    if (!e.over->partitionBy.empty()) {
        QStringList p;
        for (const ExprPtr& x : e.over->partitionBy)
            p << expr(*x, scope);
        parts << QStringLiteral("PARTITION BY ") + p.join(QStringLiteral(", "));
    }
    if (!e.over->orderBy.empty())
        parts << QStringLiteral("ORDER BY ") + orderBy(e.over->orderBy, scope);
    return QStringLiteral(" OVER (") + parts.join(u' ') + u')';
}

QString Writer::callExpr(const Expr& e, const Scope& scope)
{
    if (e.names.size() > 1)
        return routineCall(e, scope) + window(e, scope);
    const QString f = e.names[0].normalized();
    const catalogue::OracleFunction* fn = catalogue::oracleFunction(f);
    if (f == u"LISTAGG")
        return listagg(e, scope);
    if (fn && fn->kind == catalogue::Kind::Aggregate) {
        if (f == u"COUNT" && e.star)
            return QStringLiteral("COUNT(*)") + window(e, scope);
        arity(e, f, size_t(fn->minArgs), size_t(fn->maxArgs));
        // SUM and AVG add decimals exactly, also over a window; a long
        // number's later digits would count in the total, so it is refused.
        const bool adds = f == u"SUM" || f == u"AVG";
        const QString arg = adds ? exact(*e.args[0], args(e, scope), scope) : args(e, scope);
        return QLatin1String(fn->sqlName) + u'(' + (e.distinct ? QStringLiteral("DISTINCT ") : QString()) + arg + u')' + window(e, scope);
    }
    // LAG/LEAD(x [, offset [, default]]): the default takes x's type.
    if (f == u"LAG" || f == u"LEAD") {
        if (!e.over)
            throw refusal(Refusal::OverMissing, e.pos, {f});
        if (e.over->orderBy.empty())
            throw refusal(Refusal::WindowWithoutOrder);
        arity(e, f, size_t(fn->minArgs), size_t(fn->maxArgs));
        QStringList a{expr(*e.args[0], scope)};
        if (e.args.size() > 1)
            a << as(*e.args[1], Type::Number, scope);
        if (e.args.size() > 2)
            a << as(*e.args[2], typeOf(*e.args[0], scope), scope);
        return f + u'(' + a.join(QStringLiteral(", ")) + u')' + window(e, scope);
    }
    const bool ranking = fn && fn->kind == catalogue::Kind::Analytic;
    if (e.over && !ranking)
        throw refusal(Refusal::OverNotAllowed, e.pos, {f});
    if (ranking) {
        if (!e.over)
            throw refusal(Refusal::OverMissing, e.pos, {f});
        if (e.over->orderBy.empty())
            throw refusal(Refusal::WindowWithoutOrder);
        arity(e, f, size_t(fn->minArgs), size_t(fn->maxArgs));
        return QLatin1String(fn->sqlName) + QStringLiteral("()") + window(e, scope);
    }
    if (e.distinct)
        throw refusal(Refusal::DistinctNotAllowed, e.pos, {f});
    // NVL's second argument and NVL2's third take the type of the result.
    // NVL evaluates both arguments, so a second one that fails (NVL(1, 1/0),
    // a text that does not convert) is an error even where the first is not
    // NULL; COALESCE would skip it, and is kept where nothing can fail.
    if (f == u"NVL") {
        arity(e, f, size_t(fn->minArgs), size_t(fn->maxArgs));
        const QString first = expr(*e.args[0], scope);
        const QString second = as(*e.args[1], typeOf(*e.args[0], scope), scope);
        const bool plain = second == expr(*e.args[1], scope) && !mayFail(*e.args[1], scope);
        return QStringLiteral("%1(%2, %3)").arg(plain ? QStringLiteral("COALESCE") : QStringLiteral("ORA_NVL"), first, second);
    }
    if (f == u"NVL2") {
        arity(e, f, size_t(fn->minArgs), size_t(fn->maxArgs));
        return QStringLiteral("(CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END)")
            .arg(expr(*e.args[0], scope), expr(*e.args[1], scope), as(*e.args[2], typeOf(*e.args[1], scope), scope));
    }
    if (f == u"DECODE")
        return decode(e, scope);
    if (f == u"EXTRACT")
        return extract(e, scope);
    // The clock's TIMESTAMPs are answered in TO_CHAR with a format only.
    if (f == u"TO_CHAR" && e.args.size() >= 2 && isTimestamp(*e.args[0])) {
        arity(e, f, size_t(fn->minArgs), size_t(fn->maxArgs));
        return QStringLiteral("ORA_TIMESTAMP_TO_CHAR('%1', %2)").arg(e.args[0]->text, args(e, scope, 1));
    }
    // ROUND and TRUNC of a DATE go to a unit of the calendar.
    if ((f == u"ROUND" || f == u"TRUNC") && !e.args.empty() && typeOf(*e.args[0], scope) == Type::Date) {
        arity(e, f, size_t(fn->minArgs), size_t(fn->maxArgs));
        return QStringLiteral("ORA_DATE_%1(%2)").arg(f, args(e, scope));
    }
    // TO_DATE of a DATE reads it back through the session format, which
    // has no time: Oracle's TO_DATE(d) is d at midnight.
    if (f == u"TO_DATE" && !e.args.empty() && typeOf(*e.args[0], scope) == Type::Date) {
        arity(e, f, size_t(fn->minArgs), size_t(fn->maxArgs));
        QStringList a{QStringLiteral("ORA_TO_CHAR(%1)").arg(expr(*e.args[0], scope))};
        for (size_t i = 1; i < e.args.size(); ++i)
            a << expr(*e.args[i], scope);
        return QStringLiteral("ORA_TO_DATE(") + a.join(QStringLiteral(", ")) + u')';
    }
    if (!fn || !fn->sqlName)
        throw refusal(Refusal::UnknownFunction, e.pos, {f});
    arity(e, f, size_t(fn->minArgs), size_t(fn->maxArgs));
    return QLatin1String(fn->sqlName) + u'(' + convertedArgs(e, *fn, scope) + u')';
}

// LISTAGG(x [, delimiter]) WITHIN GROUP (ORDER BY ...): the values as text,
// NULLs skipped, sorted by the keys with Oracle's NULL placement; the
// function sorts them itself, since SQLite 3.40 orders no aggregate input.
QString Writer::listagg(const Expr& e, const Scope& scope)
{
    if (e.distinct)
        throw refusal(Refusal::ListaggDistinct, e.pos);
    if (e.over)
        throw refusal(Refusal::ListaggOver, e.pos);
    const catalogue::OracleFunction& fn = *catalogue::oracleFunction(QStringLiteral("LISTAGG"));
    arity(e, QStringLiteral("LISTAGG"), size_t(fn.minArgs), size_t(fn.maxArgs));
    QStringList a{as(*e.args[0], Type::Text, scope), e.args.size() > 1 ? as(*e.args[1], Type::Text, scope) : QStringLiteral("NULL")};
    QString order;
    QStringList keys;
    if (e.withinGroup) {
        for (const OrderItem& it : e.withinGroup->orderBy) {
            const bool nullsFirst = it.nulls == OrderItem::Default ? it.desc : it.nulls == OrderItem::First;
            order += QLatin1String(it.desc ? "D" : "A") + QLatin1String(nullsFirst ? "F" : "L");
            keys << expr(*it.expr, scope);
        }
    }
    a << quoteString(order) << keys;
    if (size_t(a.size()) > kMaxCallArgs)
        throw refusal(Refusal::ListaggTooManyKeys, e.pos, {QString::number(kMaxCallArgs - 3)});
    return QStringLiteral("ORA_LISTAGG(") + a.join(QStringLiteral(", ")) + u')';
}

// Whether evaluating `e` can raise an error: not for a column, a literal, a
// bind, nor an NVL of those.
bool Writer::mayFail(const Expr& e, const Scope& scope) const
{
    switch (e.kind) {
    case Expr::Number:
    case Expr::String:
    case Expr::Null:
    case Expr::Bind:
    case Expr::DateLiteral:
    case Expr::Pseudo: return false;
    case Expr::Column: return isRoutineName(e, scope);
    case Expr::Paren: return mayFail(*e.args[0], scope);
    case Expr::Call:
        if (e.names.size() == 1 && e.names[0].normalized() == u"NVL" && e.args.size() == 2)
            return mayFail(*e.args[0], scope) || mayFail(*e.args[1], scope)
                || typeOf(*e.args[0], scope) != typeOf(*e.args[1], scope);
        return true;
    default: return true;
    }
}

// The arguments of a built-in, converted as Oracle converts them: text
// functions read a DATE in the session format; GREATEST and LEAST compare
// in the first argument's type; COALESCE mixes no types (ORA-00932).
QString Writer::convertedArgs(const Expr& e, const catalogue::OracleFunction& f, const Scope& scope)
{
    using catalogue::Arguments;
    QStringList out;
    if (f.arguments == Arguments::OneType) {
        std::vector<const Expr*> values;
        for (const ExprPtr& a : e.args)
            values.push_back(a.get());
        sameType(values, scope);
    }
    for (size_t i = 0; i < e.args.size(); ++i) {
        const Expr& a = *e.args[i];
        if (f.arguments == Arguments::Text && typeOf(a, scope) == Type::Date)
            out << as(a, Type::Text, scope);
        else if (f.arguments == Arguments::Text)
            out << exact(a, expr(a, scope), scope);
        else if (f.arguments == Arguments::AsFirst && i > 0)
            out << as(a, typeOf(*e.args[0], scope), scope);
        else if (f.arguments == Arguments::FirstAsDate && i == 0)
            out << as(a, Type::Date, scope);
        else if (f.arguments == Arguments::AllAsDates)
            out << as(a, Type::Date, scope);
        else
            out << expr(a, scope);
    }
    return out.join(QStringLiteral(", "));
}

// EXTRACT of a DATE has YEAR, MONTH and DAY; a DATE has no time zone and
// Oracle refuses its HOUR, MINUTE and SECOND too (ORA-30076), which only
// a TIMESTAMP has.
QString Writer::extract(const Expr& e, const Scope& scope)
{
    static const QSet<QString> dateFields = {"YEAR", "MONTH", "DAY"};
    static const QSet<QString> otherFields = {"HOUR", "MINUTE", "SECOND", "TIMEZONE_HOUR", "TIMEZONE_MINUTE",
                                              "TIMEZONE_REGION", "TIMEZONE_ABBR"};
    const Type t = typeOf(*e.args[0], scope);
    if (!dateFields.contains(e.text) && !otherFields.contains(e.text))
        throw refusal(Refusal::ExtractField, e.pos, {e.text});
    if (t != Type::Date)
        throw refusal(Refusal::ExtractOfNonDate, e.pos);
    if (!dateFields.contains(e.text))
        throw refusal(Refusal::ExtractTimeOfDate);
    return QStringLiteral("ORA_EXTRACT('%1', %2)").arg(e.text, expr(*e.args[0], scope));
}

bool Writer::isTimestamp(const Expr& e)
{
    return e.kind == Expr::Pseudo && (e.text == u"SYSTIMESTAMP" || e.text == u"CURRENT_TIMESTAMP" || e.text == u"LOCALTIMESTAMP");
}

// DECODE matches NULL with NULL. With constant search values the plain
// CASE form evaluates the expression once.
QString Writer::decode(const Expr& e, const Scope& scope)
{
    if (e.args.size() < 3)
        throw refusal(Refusal::DecodeArguments, e.pos, {QString::number(e.args.size())});
    if (e.args.size() > 255)
        throw refusal(Refusal::TooManyArguments);
    const Expr& subject = *e.args[0];
    const bool hasDefault = e.args.size() % 2 == 0;
    const size_t pairsEnd = hasDefault ? e.args.size() - 1 : e.args.size();
    bool constantSearch = true;
    for (size_t i = 1; i < pairsEnd; i += 2) {
        const Expr& s = *e.args[i];
        if (!(s.kind == Expr::Number || (s.kind == Expr::String && !s.text.isEmpty())))
            constantSearch = false;
    }
    // Oracle compares in the type of the first search value and returns
    // the type of the first result, converting the others to them.
    const Type compared = typeOf(*e.args[1], scope);
    const Type result = decodeResultType(e, scope);
    QString out = QStringLiteral("(CASE");
    const QString subj = as(subject, compared, scope);
    if (constantSearch)
        out += u' ' + subj;
    for (size_t i = 1; i < pairsEnd; i += 2) {
        const QString search = as(*e.args[i], compared, scope);
        out += constantSearch ? QStringLiteral(" WHEN ") + search
                              : QStringLiteral(" WHEN %1 IS %2").arg(subj, search);
        out += QStringLiteral(" THEN ") + as(*e.args[i + 1], result, scope);
    }
    if (hasDefault)
        out += QStringLiteral(" ELSE ") + as(*e.args.back(), result, scope);
    return out + QStringLiteral(" END)");
}

}  // namespace oraclesqlite::rewriter
