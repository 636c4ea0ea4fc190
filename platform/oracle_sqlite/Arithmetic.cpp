// Chains of + - * / and ||: exact decimal steps, DATE arithmetic and || on
// the level of + and -.
#include "Writer.h"

#include "ExactDecimal.h"

namespace oraclesqlite::rewriter {

// || of any length (a NULL operand adds nothing, so regrouping keeps the value).
QString Writer::concatCall(QStringList parts)
{
    return grouped(std::move(parts), [](const QStringList& g) {
        return QStringLiteral("ORA_CONCAT(") + g.join(QStringLiteral(", ")) + u')';
    });
}

QString Writer::concatOperand(const QString& text, Type type) const
{
    return type == Type::Date ? QStringLiteral("ORA_TO_CHAR(%1)").arg(text) : text;
}

QString Writer::chainExpr(const Expr& e, const Scope& scope)
{
    const QString& first = e.ops.front();
    if (first == u"AND" || first == u"OR") {
        QStringList parts;
        for (const ExprPtr& a : e.args)
            parts << expr(*a, scope);
        return logical(std::move(parts), first);
    }
    // Left to right, as Oracle evaluates one precedence level.
    Accumulator acc{operand(*e.args[0], scope), longOperand(*e.args[0], scope)};
    Type type = typeOf(*e.args[0], scope);
    QStringList concat;  // a run of || operands not yet joined
    for (size_t i = 1; i < e.args.size(); ++i) {
        const QString& op = e.ops[i - 1];
        const Expr& r = *e.args[i];
        const Type rt = typeOf(r, scope);
        if (op == u"||") {
            if (concat.isEmpty())
                concat << concatOperand(acc.mayBeLong ? QStringLiteral("ORA_EXACT(%1)").arg(acc.closed()) : acc.closed(), type);
            concat << concatOperand(exact(r, expr(r, scope), scope), rt);
            // || stands on the level of + and -: what follows it reads the
            // text as a number ('Total: ' || 10 + 5 is ORA-01722).
            type = Type::Text;
            continue;
        }
        if (!concat.isEmpty()) {
            acc = Accumulator{concatCall(std::move(concat))};
            concat.clear();
        }
        arithmetic(acc, type, op, r, rt, scope);
        type = additiveType(type, op, rt);
    }
    return concat.isEmpty() ? acc.closed() : concatCall(std::move(concat));
}

// One step `acc op right` of a chain of + - * /, with DATE arithmetic.
void Writer::arithmetic(Accumulator& acc, Type lt, const QString& op, const Expr& r, Type rt, const Scope& scope)
{
    // Text in arithmetic is read as a number (ORA-01722 otherwise); a DATE
    // only adds and subtracts.
    if ((op == u"*" || op == u"/") && (lt == Type::Date || rt == Type::Date))
        throw inconsistent(Type::Number, Type::Date);
    const QString right = rt == Type::Text ? as(r, Type::Number, scope) : operand(r, scope);
    auto wrap = [&](const QString& text, bool mayBeLong = false) { acc = Accumulator{text, mayBeLong}; };
    // A text on the left (a || before this step) is read as a number by
    // the step itself, which keeps the depth of `a || b + c || d ...`
    // at one call per step.
    if (lt == Type::Text && rt != Type::Date) {
        if (op == u"/")
            return wrap(QStringLiteral("ORA_DIV(%1, %2)").arg(acc.closed(), right), true);
        return wrap(QStringLiteral("ORA_LONG_OP(%1, %2, '%3')").arg(acc.closed(), right, op), acc.mayBeLong || longOperand(r, scope));
    }
    if (lt == Type::Text)
        acc = Accumulator{QStringLiteral("ORA_TO_NUMBER(%1)").arg(acc.closed())};
    // ORA_DIV refuses a long operand itself; + - * are SQLite's own.
    if (op == u"/")
        return wrap(QStringLiteral("ORA_DIV(%1, %2)").arg(acc.closed(), right), true);
    if (op == u"+" || op == u"-") {
        if (lt == Type::Date && rt == Type::Date && op == u"-")
            return wrap(QStringLiteral("ORA_DATE_DIFF(%1, %2)").arg(acc.closed(), right), true);
        if (lt == Type::Date && rt == Type::Date)
            throw refusal(Refusal::SumOfDates, r.pos);
        if (lt == Type::Date)
            return wrap(QStringLiteral("ORA_DATE_ADD(%1, %2%3)").arg(acc.closed(), op == u"-" ? QStringLiteral("-") : QString(), right));
        if (rt == Type::Date && op == u"+")
            return wrap(QStringLiteral("ORA_DATE_ADD(%1, %2)").arg(right, acc.closed()));
        if (rt == Type::Date)
            throw refusal(Refusal::NumberMinusDate, r.pos);
    }
    // With a long operand the step keeps its double (ORA_LONG_OP), and
    // stays long, or is refused when the result would look short.
    if (acc.mayBeLong || longOperand(r, scope))
        return wrap(QStringLiteral("ORA_LONG_OP(%1, %2, '%3')").arg(acc.closed(), right, op), true);
    if (op == u"+" || op == u"-") {
        if (acc.terms.isEmpty())
            acc.terms << acc.closed();
        acc.terms << (op == u"+" ? right : rt == Type::Text ? QStringLiteral("-(%1)").arg(right) : operand(r, scope, true));
        return;
    }
    if (acc.factors.isEmpty())
        acc.factors << acc.closed();
    acc.factors << right;
}

// A number literal that neither SQLite's INTEGER (whole, 64 bits) nor its
// REAL (15 significant digits) holds exactly.
bool Writer::isWideNumber(const Expr& e)
{
    numeric::Decimal d;
    return e.kind == Expr::Number && (numeric::parse(e.text, d) != numeric::Parsed::Number || !numeric::transportable(d));
}

// A number literal as SQLite holds it exactly: as written; a whole number
// of more than 15 digits as its INTEGER (12345678901234567.0 would be a
// REAL); a wider one through ORA_NUMBER_LITERAL, a long number.
QString Writer::numberLiteral(const Expr& e)
{
    numeric::Decimal d;
    if (numeric::parse(e.text, d) != numeric::Parsed::Number || !numeric::transportable(d))
        return QStringLiteral("ORA_NUMBER_LITERAL('%1')").arg(e.text);
    return numeric::digitCount(d) > numeric::kRealDigits ? numeric::toText(d) : e.text;
}

// A wide literal operand of + - * / (maybe signed or in parentheses).
const Expr* Writer::wideOperand(const Expr& e, bool& negative)
{
    const Expr* x = &e;
    negative = false;
    while (x->kind == Expr::Paren || x->kind == Expr::Unary) {
        if (x->kind == Expr::Unary && x->text == u"-")
            negative = !negative;
        x = x->args[0].get();
    }
    return isWideNumber(*x) ? x : nullptr;
}

// An operand of + - * /; `negated` for a subtracted term. A wide literal
// goes as its text, which the exact arithmetic reads digit by digit
// (12345678901234567890 + 1 - 12345678901234567890 is 1).
QString Writer::operand(const Expr& e, const Scope& scope, bool negated)
{
    bool negative = false;
    if (const Expr* wide = wideOperand(e, negative))
        return quoteString((negative != negated ? QStringLiteral("-") : QString()) + wide->text);
    return negated ? QStringLiteral("-(%1)").arg(expr(e, scope)) : expr(e, scope);
}

// Whether an operand may be a long number the arithmetic keeps as a double
// (a wide literal operand is read exactly instead).
bool Writer::longOperand(const Expr& e, const Scope& scope) const
{
    bool negative = false;
    return !wideOperand(e, negative) && mayBeLong(e, scope);
}

}  // namespace oraclesqlite::rewriter
