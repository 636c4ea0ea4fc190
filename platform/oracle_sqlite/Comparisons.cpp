// Comparisons: both sides converted as Oracle converts them, IN and BETWEEN
// pair by pair, CHAR values compared blank-padded.
#include "Writer.h"

#include <QRegularExpression>
#include <algorithm>

namespace oraclesqlite::rewriter {

bool Writer::isComputed(const Expr& e, const Scope& scope) const
{
    return e.kind == Expr::Call || e.kind == Expr::Subquery || (e.kind == Expr::Column && isRoutineName(e, scope));
}

// One side of a comparison. A routine's result against a number is read as
// a number, as Oracle would whatever the routine returns; against a
// 'dd/mm/yyyy' text it may be a DATE or a text, and the answer would depend
// on which: refused.
// A long number compares right with any number of 15 digits (its double
// is never one of theirs, and rounding keeps the order), not with another
// long number that may share its double.
QString Writer::comparedSide(const Expr& e, const Expr& other, const Scope& scope)
{
    const QString value = comparedValue(e, other, scope);
    return mayBeLong(other, scope) ? exact(e, value, scope) : value;
}

QString Writer::comparedValue(const Expr& e, const Expr& other, const Scope& scope)
{
    const Type t = typeOf(e, scope), ot = typeOf(other, scope);
    const Type meet = meetingType(t, ot);
    if (meet != Type::Unknown)
        return as(e, meet, scope);
    if (t == Type::Unknown && isComputed(e, scope)) {
        if (ot == Type::Number)
            return QStringLiteral("ORA_TO_NUMBER(%1)").arg(expr(e, scope));
        if (other.kind == Expr::String && !dmyToIso(other.text).isEmpty())
            throw refusal(Refusal::AmbiguousDateText, e.pos, {other.text});
    }
    return expr(e, scope);
}

// Two text literals are CHAR values: Oracle compares them blank-padded
// ('A ' = 'A'), so the comparison is settled here. A VARCHAR2 on either
// side compares non-padded, as SQLite does.
QString Writer::literalComparison(const QString& op, const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return QStringLiteral("(NULL %1 NULL)").arg(op);  // '' is NULL
    const qsizetype n = std::max(a.size(), b.size());
    const QByteArray x = a.leftJustified(n, u' ').toUtf8(), y = b.leftJustified(n, u' ').toUtf8();
    const int c = x < y ? -1 : x > y ? 1 : 0;
    const bool r = op == u"=" ? c == 0 : op == u"<>" ? c != 0 : op == u"<" ? c < 0 : op == u">" ? c > 0 : op == u"<=" ? c <= 0 : c >= 0;
    return r ? QStringLiteral("(1 = 1)") : QStringLiteral("(1 = 0)");
}

// The declared length of a CHAR(n) column (not VARCHAR2), else 0.
int Writer::charLength(const Expr& e, const Scope& scope) const
{
    if (e.kind == Expr::Paren)
        return charLength(*e.args[0], scope);
    if (e.kind != Expr::Column)
        return 0;
    const Resolved r = resolve(e, scope);
    if (!r.column)
        return 0;
    static const QRegularExpression re(QStringLiteral(R"(^\s*N?CHAR(?:ACTER)?\s*(?:\(\s*(\d+)[^)]*\))?\s*$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(r.column->declType);
    return m.hasMatch() ? std::max(1, m.captured(1).toInt()) : 0;
}

// Oracle compares two CHAR values blank-padded: a CHAR column against a
// text literal or another CHAR column. A VARCHAR2 on either side (a column,
// a bind, a function's result) compares non-padded.
QString Writer::padded(const Expr& a, const Expr& b, const Scope& scope) const
{
    auto isChar = [&](const Expr& x) {
        return (x.kind == Expr::String && !x.text.isEmpty()) || charLength(x, scope) > 0
            || (x.kind == Expr::Cast && (x.text.startsWith(QLatin1String("CHAR")) || x.text.startsWith(QLatin1String("NCHAR"))));
    };
    const bool literals = a.kind == Expr::String && b.kind == Expr::String;
    return !literals && isChar(a) && isChar(b) ? QStringLiteral(" COLLATE ORA_CHAR") : QString();
}

// x IN (a, b): x = a OR x = b, each pair converted on its own. When x is
// written the same way against every item the IN form is kept.
QString Writer::inList(const Expr& e, const Scope& scope)
{
    const Expr& subject = *e.args[0];
    QStringList subjects, items, pads;
    bool literals = subject.kind == Expr::String;
    for (size_t i = 1; i < e.args.size(); ++i) {
        subjects << comparedSide(subject, *e.args[i], scope);
        items << comparedSide(*e.args[i], subject, scope);
        pads << padded(subject, *e.args[i], scope);
        literals = literals && e.args[i]->kind == Expr::String;
    }
    if (literals) {
        QStringList pairs;
        for (size_t i = 1; i < e.args.size(); ++i)
            pairs << literalComparison(e.negated ? QStringLiteral("<>") : QStringLiteral("="), subject.text, e.args[i]->text);
        return logical(pairs, e.negated ? QStringLiteral("AND") : QStringLiteral("OR"));
    }
    if (subjects.count(subjects.front()) == subjects.size() && pads.count(pads.front()) == pads.size())
        return u'(' + subjects.front() + pads.front() + (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
            + items.join(QStringLiteral(", ")) + QStringLiteral("))");
    QStringList pairs;
    for (qsizetype i = 0; i < items.size(); ++i)
        pairs << u'(' + subjects[i] + (e.negated ? QStringLiteral(" <> ") : QStringLiteral(" = ")) + items[i] + pads[i] + u')';
    return logical(pairs, e.negated ? QStringLiteral("AND") : QStringLiteral("OR"));
}

// x BETWEEN a AND b: x >= a AND x <= b, each pair converted on its own.
QString Writer::between(const Expr& e, const Scope& scope)
{
    const Expr& x = *e.args[0];
    const QString low = comparedSide(x, *e.args[1], scope), high = comparedSide(x, *e.args[2], scope);
    const QString a = comparedSide(*e.args[1], x, scope), b = comparedSide(*e.args[2], x, scope);
    const QString padLow = padded(x, *e.args[1], scope), padHigh = padded(x, *e.args[2], scope);
    if (low == high && padLow.isEmpty() && padHigh.isEmpty())
        return u'(' + low + (e.negated ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN ")) + a + QStringLiteral(" AND ") + b + u')';
    const QString both = QStringLiteral("(%1 >= %2 AND %3 <= %4)").arg(low, a + padLow, high, b + padHigh);
    return e.negated ? QStringLiteral("(NOT ") + both + u')' : both;
}

}  // namespace oraclesqlite::rewriter
