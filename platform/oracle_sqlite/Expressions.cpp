// Expressions by kind: literals, columns, conditions, CASE, CAST and scalar
// subqueries.
#include "Writer.h"

#include <QRegularExpression>

namespace oraclesqlite::rewriter {

QString Writer::caseExpr(const Expr& e, const Scope& scope)
{
    // args holds the optional operand, then WHEN/THEN pairs, then the optional ELSE. Example: CASE
    // x WHEN 1 THEN 'a' ELSE 'b' END has args [x, 1, 'a', 'b'] and end = 3. The operand and the
    // WHEN values go to `compared`, and the THEN and ELSE values go to `results`.
    const size_t end = e.args.size() - (e.hasElse ? 1 : 0);
    std::vector<const Expr*> compared, results;
    if (e.hasOperand)
        compared.push_back(e.args[0].get());
    for (size_t i = e.hasOperand ? 1 : 0; i + 1 < end; i += 2) {
        if (e.hasOperand)
            compared.push_back(e.args[i].get());
        results.push_back(e.args[i + 1].get());
    }
    if (e.hasElse)
        results.push_back(e.args.back().get());
    // Each group is passed to sameType on its own before any text is written, so the operand and
    // WHEN values are handled apart from the results.
    sameType(compared, scope);
    sameType(results, scope);
    QString s = QStringLiteral("CASE");
    size_t i = 0;
    if (e.hasOperand)
        s += u' ' + expr(*e.args[i++], scope);
    for (; i + 1 < end; i += 2)
        s += QStringLiteral(" WHEN ") + expr(*e.args[i], scope) + QStringLiteral(" THEN ") + expr(*e.args[i + 1], scope);
    if (e.hasElse)
        s += QStringLiteral(" ELSE ") + expr(*e.args.back(), scope);
    return s + QStringLiteral(" END");
}

QString Writer::args(const Expr& e, const Scope& scope, size_t from)
{
    QStringList a;
    // Arguments before `from` are left out. scalar call sites use this to skip leading operands.
    for (size_t i = from; i < e.args.size(); ++i)
        a << expr(*e.args[i], scope);
    return a.join(QStringLiteral(", "));
}

QString Writer::expr(const Expr& e, const Scope& scope)
{
    switch (e.kind) {
    case Expr::Number: return numberLiteral(e);
    // An empty text literal is written as NULL, as Oracle treats '' as NULL.
    case Expr::String: return e.text.isEmpty() ? QStringLiteral("NULL") : quoteString(e.text);
    case Expr::Null: return QStringLiteral("NULL");
    case Expr::DateLiteral: {
        // A DATE literal must be exactly YYYY-MM-DD. It is written as text at midnight, for
        // example '2024-05-01 00:00:00'.
        static const QRegularExpression re(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
        if (!re.match(e.text).hasMatch())
            throw refusal(Refusal::DateLiteralFormat, e.pos, {e.text});
        return quoteString(e.text + QStringLiteral(" 00:00:00"));
    }
    // Bind names are written uppercase behind a colon, so :id and :ID name the same parameter.
    case Expr::Bind: return u':' + e.text.toUpper();
    case Expr::Pseudo:
        if (isTimestamp(e))
            throw refusal(Refusal::TimestampOutsideToChar, e.pos, {e.text});
        // ROWNUM becomes whatever text rownum_ holds. An empty rownum_ means no enclosing block
        // has set one, so the expression is refused.
        if (e.text == u"ROWNUM") {
            if (rownum_.isEmpty())
                throw refusal(Refusal::RownumOutsideBlock, e.pos);
            return rownum_;
        }
        // Any pseudo-column other than ROWNUM and USER that reaches here is written as
        // ORA_SYSDATE().
        return e.text == u"USER" ? QStringLiteral("ORA_USER()") : QStringLiteral("ORA_SYSDATE()");
    case Expr::Column: {
        // An outer-join mark is accepted only while marksAllowed_ is set, and refused anywhere
        // else.
        if (e.outerMark && !marksAllowed_)
            throw refusal(Refusal::OuterJoinOutsideWhere, e.pos);
        if (isRoutineName(e, scope))
            return routineCall(e, scope);
        QStringList parts;
        for (const Ident& p : e.names)
            parts << quoteIdent(p);
        // A CHAR(n) value is n long, whatever the file holds.
        if (const int n = charLength(e, scope))
            return QStringLiteral("ORA_CHAR_PAD(%1, %2)").arg(parts.join(u'.')).arg(n);
        return parts.join(u'.');
    }
    case Expr::Star: throw refusal(Refusal::StarOutsideSelectList, e.pos);
    case Expr::Unary: return u'(' + e.text + as(*e.args[0], Type::Number, scope) + u')';
    case Expr::Binary:
        // A comparison of two text literals is decided by literalComparison instead of being
        // written as an SQLite comparison.
        if (e.args[0]->kind == Expr::String && e.args[1]->kind == Expr::String)
            return literalComparison(e.text, e.args[0]->text, e.args[1]->text);
        // Each side is written by comparedSide with the other side passed along. The text from
        // padded is appended inside the same parentheses, after the right side.
        return u'(' + comparedSide(*e.args[0], *e.args[1], scope) + u' ' + e.text + u' ' + comparedSide(*e.args[1], *e.args[0], scope)
            + padded(*e.args[0], *e.args[1], scope) + u')';
    case Expr::Chain: return chainExpr(e, scope);
    case Expr::Not: return QStringLiteral("(NOT ") + expr(*e.args[0], scope) + u')';
    case Expr::IsNull:
        return u'(' + expr(*e.args[0], scope) + (e.negated ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)"));
    case Expr::InList: return inList(e, scope);
    case Expr::InQuery:
        return u'(' + expr(*e.args[0], scope) + (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
            + query(*e.query, &scope) + QStringLiteral("))");
    case Expr::Like: {
        QString s = u'(' + as(*e.args[0], Type::Text, scope) + (e.negated ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE "))
            + as(*e.args[1], Type::Text, scope);
        if (e.args.size() > 2)
            s += QStringLiteral(" ESCAPE ") + expr(*e.args[2], scope);
        return s + u')';
    }
    case Expr::Between: return between(e, scope);
    case Expr::Exists: return QStringLiteral("EXISTS (") + query(*e.query, &scope) + u')';
    case Expr::Subquery: return scalarSubquery(e, scope);
    case Expr::Case: return caseExpr(e, scope);
    // Every composite form is written in parentheses already; one more pair
    // per Oracle pair would spend SQLite's parser stack for nothing.
    case Expr::Paren: return expr(*e.args[0], scope);
    // A row value is written as a parenthesized comma list of its elements.
    case Expr::Row: return u'(' + args(e, scope) + u')';
    case Expr::Cast: return castExpr(e, scope);
    case Expr::Call: return callExpr(e, scope);
    }
    return {};
}

// A scalar subquery gives one value: SQLite takes the first of its rows,
// Oracle raises ORA-01427 at a second one (ORA_SCALAR).
QString Writer::scalarSubquery(const Expr& e, const Scope& scope)
{
    // A query that cannot yield two rows is written as a plain parenthesized subquery. Any other
    // query is wrapped so that ORA_SCALAR reads its first output column, which therefore needs a
    // known name.
    if (atMostOneRow(*e.query))
        return u'(' + query(*e.query, &scope) + u')';
    std::vector<ColumnDef> cols;
    outputColumns(*e.query, &scope, cols);
    if (cols.empty() || cols.front().name.isEmpty())
        throw refusal(Refusal::ScalarSubqueryStarOfUnknownTable, e.pos);
    return QStringLiteral("(SELECT ORA_SCALAR(\"ORA_SQ\".%1) FROM (%2) AS \"ORA_SQ\")")
        .arg(quoteIdent(cols.front().name), query(*e.query, &scope));
}

// A query that cannot return two rows: one block that aggregates without
// GROUP BY, or reads DUAL alone.
bool Writer::atMostOneRow(const Query& q)
{
    // A compound query, or a term without a select block, is never treated as single-row. Neither
    // is a grouped block.
    if (q.terms.size() != 1 || !q.terms.front().block)
        return false;
    const SelectBlock& b = *q.terms.front().block;
    if (!b.groupBy.empty())
        return false;
    // DUAL read alone counts as one row even when its items do not aggregate.
    if (b.from.size() == 1 && !b.from.front().derived && b.from.front().table.size() == 1
        && b.from.front().table.front().normalized() == u"DUAL")
        return true;
    // Otherwise every item must contain an aggregate and none may be a star. An empty item list
    // gives false.
    for (const SelectItem& item : b.items)
        if (item.expr->kind == Expr::Star || !hasAggregate(*item.expr))
            return false;
    return !b.items.empty();
}

QString Writer::logical(QStringList parts, const QString& op)
{
    // A single part is returned without parentheses. Longer lists are handed to grouped, and each
    // of its groups is joined with the operator inside its own parentheses.
    if (parts.size() == 1)
        return parts.front();
    const QString sep = u' ' + op + u' ';
    return grouped(std::move(parts), [&](const QStringList& g) { return u'(' + g.join(sep) + u')'; });
}

QString Writer::castExpr(const Expr& e, const Scope& scope)
{
    const QString inner = expr(*e.args[0], scope);
    const QString t = e.text;
    static const QRegularExpression scaled(QStringLiteral(R"(^NUMBER\((\d+)(?:,(-?\d+))?\)$)"));
    // Example: CAST(x AS NUMBER(5,2)) on a number becomes ORA_CAST_NUMBER(x, 5, 2). A missing
    // scale becomes 0, and an operand not typed as number is first wrapped in ORA_TO_NUMBER.
    if (const auto m = scaled.match(t); m.hasMatch()) {
        // Rounded to the scale, ORA-01438 past the precision.
        const QString num = typeOf(*e.args[0], scope) == Type::Number ? inner : QStringLiteral("ORA_TO_NUMBER(%1)").arg(inner);
        return QStringLiteral("ORA_CAST_NUMBER(%1, %2, %3)").arg(num, m.captured(1), m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2));
    }
    // INTEGER is cast like NUMBER(38,0), and its operand is always wrapped in ORA_TO_NUMBER.
    if (t == u"INTEGER")
        return QStringLiteral("ORA_CAST_NUMBER(ORA_TO_NUMBER(%1), 38, 0)").arg(inner);
    // Any other NUMBER or FLOAT form, such as one without a precision, only converts the value and
    // does no scaling.
    if (t.startsWith(QLatin1String("NUMBER")) || t.startsWith(QLatin1String("FLOAT")))
        return QStringLiteral("ORA_TO_NUMBER(%1)").arg(inner);
    // CHAR(n) pads to n, VARCHAR2(n) cuts a value to n; a text literal
    // longer than n is ORA-25137, a number or date that does not fit is
    // refused (ORA_CAST_TEXT).
    static const QRegularExpression sized(QStringLiteral(R"(^(N?VARCHAR2?|N?CHAR|CHARACTER)(?:\((\d+)(BYTE|CHAR)?\))?$)"));
    if (const auto m = sized.match(t); m.hasMatch()) {
        // CHAR, NCHAR and CHARACTER count as fixed-length. A VARCHAR form without a length is a
        // plain ORA_TO_CHAR, while a fixed-length type without a length takes length 1.
        const bool isChar = !m.captured(1).contains(QLatin1String("VARCHAR"));
        if (m.captured(2).isEmpty() && !isChar)
            return QStringLiteral("ORA_TO_CHAR(%1)").arg(inner);
        const Type from = typeOf(*e.args[0], scope);
        // kind is 1 for a text literal, 2 for a number or date operand and 0 otherwise. Example:
        // CHAR(3) on a text column gives ORA_CAST_TEXT(ORA_TO_CHAR(c), 3, 1, 0, 0). The last
        // argument is 1 only for an explicit CHAR length unit.
        const int kind = e.args[0]->kind == Expr::String ? 1 : (from == Type::Number || from == Type::Date) ? 2 : 0;
        return QStringLiteral("ORA_CAST_TEXT(ORA_TO_CHAR(%1), %2, %3, %4, %5)")
            .arg(inner, m.captured(2).isEmpty() ? QStringLiteral("1") : m.captured(2), QString::number(isChar ? 1 : 0),
                 QString::number(kind), m.captured(3) == u"CHAR" ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // DATE is converted with ORA_TO_DATE. Every target not matched above is refused and its text
    // is named in the refusal.
    if (t == u"DATE")
        return QStringLiteral("ORA_TO_DATE(%1)").arg(inner);
    throw refusal(Refusal::CastTarget, e.pos, {t});
}

}  // namespace oraclesqlite::rewriter
