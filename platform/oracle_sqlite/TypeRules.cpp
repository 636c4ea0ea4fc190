// Type rules: the type Oracle gives every expression at parse time, its
// implicit conversions between DATE, NUMBER and text, and which values may be
// long quotients whose later digits must not count.
#include "Writer.h"

#include "OracleFormat.h"
#include "OracleLimits.h"

#include <QRegularExpression>

#include <string>

namespace oraclesqlite::rewriter {

const char* typeName(Type t)
{
    switch (t) {
    case Type::Date: return "DATE";
    case Type::Number: return "NUMBER";
    case Type::Text: return "CHAR";
    case Type::Unknown: break;
    }
    return "?";
}

dataset::DatabaseError inconsistent(Type expected, Type got)
{
    return refusal(Refusal::InconsistentTypes, -1, {QLatin1String(typeName(expected)), QLatin1String(typeName(got))});
}

Type declaredType(const QString& declType)
{
    const QString t = declType.toUpper();
    if (t.startsWith(QLatin1String("DATE")) || t.startsWith(QLatin1String("TIMESTAMP")))
        return Type::Date;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB")))
        return Type::Text;
    static const char* const numeric[] = {"NUMBER", "NUMERIC", "DECIMAL", "INT", "FLOAT", "REAL", "DOUB"};
    for (const char* n : numeric)
        if (t.contains(QLatin1String(n)))
            return Type::Number;
    return Type::Unknown;
}

const char* declOf(Type t)
{
    switch (t) {
    case Type::Date: return "DATE";
    case Type::Number: return "NUMBER";
    case Type::Text: {
        static const std::string varchar2 = "VARCHAR2(" + std::to_string(kVarcharBytes) + ")";
        return varchar2.c_str();
    }
    case Type::Unknown: break;
    }
    return "";
}

bool isNumberText(const QString& text)
{
    double ignored = 0;
    return format::parseNumber(text, ignored);
}

QString dmyToIso(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral(R"(^\s*\d{1,2}/\d{1,2}/\d{4}(\s+\d{1,2}:\d{2}(:\d{2})?)?\s*$)"));
    if (!shape.match(text).hasMatch())
        return {};
    try {
        return format::storedDateTime(format::parseSessionDate(text));
    } catch (const format::FormatError&) {
        return {};
    }
}

// A node always stands in the same scope, so its type is worked out once:
// without this, every step of a long chain would retype the steps before it.
Type Writer::typeOf(const Expr& e, const Scope& scope) const
{
    auto it = types_.find(&e);
    if (it != types_.end())
        return it->second;
    const Type t = typeOfUncached(e, scope);
    types_.emplace(&e, t);
    return t;
}

// The type after one step of an additive chain.
Type Writer::additiveType(Type left, const QString& op, Type right)
{
    if (op == u"||")
        return Type::Text;
    if (left == Type::Date && right != Type::Date)
        return Type::Date;
    if (op == u"+" && right == Type::Date && left != Type::Date)
        return Type::Date;
    if (left == Type::Unknown || right == Type::Unknown)
        return Type::Unknown;  // may be a DATE the schema does not show
    return Type::Number;
}

Type Writer::typeOfUncached(const Expr& e, const Scope& scope) const
{
    switch (e.kind) {
    case Expr::Number: return Type::Number;
    case Expr::String: return e.text.isEmpty() ? Type::Unknown : Type::Text;  // '' is NULL
    case Expr::DateLiteral: return Type::Date;
    case Expr::Bind: {
        switch (binds_.value(e.text.toUpper(), BindType::Unknown)) {
        case BindType::Date: return Type::Date;
        case BindType::Number: return Type::Number;
        case BindType::Text: return Type::Text;
        case BindType::Unknown: break;
        }
        return Type::Unknown;
    }
    case Expr::Pseudo: return e.text == u"USER" ? Type::Text : e.text == u"ROWNUM" ? Type::Number : Type::Date;
    case Expr::Column: {
        if (isRoutineName(e, scope))
            return Type::Unknown;
        const Resolved r = resolve(e, scope);
        return r.column ? declaredType(r.column->declType) : Type::Unknown;
    }
    case Expr::Paren: return typeOf(*e.args[0], scope);
    case Expr::Unary: return typeOf(*e.args[0], scope) == Type::Unknown ? Type::Unknown : Type::Number;
    case Expr::Cast: return declaredType(e.text);
    case Expr::Chain: {
        const QString& op = e.ops.front();
        if (op == u"AND" || op == u"OR")
            return Type::Unknown;
        if (op == u"*" || op == u"/")
            return Type::Number;
        Type t = typeOf(*e.args[0], scope);
        for (size_t i = 1; i < e.args.size(); ++i)
            t = additiveType(t, e.ops[i - 1], typeOf(*e.args[i], scope));
        return t;
    }
    case Expr::Case: return caseResultType(e, scope);
    case Expr::Subquery: {
        Query::Term& t = e.query->terms.front();
        if (!t.block || t.block->items.empty() || t.block->items[0].expr->kind == Expr::Star)
            return Type::Unknown;
        Scope inner = const_cast<Writer*>(this)->scopeOf(t.block->from, &scope);
        return typeOf(*t.block->items[0].expr, inner);
    }
    case Expr::Call: return callType(e, scope);
    default: return Type::Unknown;
    }
}

// The first result that is not NULL gives a CASE its type.
Type Writer::caseResultType(const Expr& e, const Scope& scope) const
{
    const size_t end = e.args.size() - (e.hasElse ? 1 : 0);
    for (size_t i = e.hasOperand ? 2 : 1; i < end; i += 2)
        if (const Type t = typeOf(*e.args[i], scope); t != Type::Unknown)
            return t;
    return e.hasElse ? typeOf(*e.args.back(), scope) : Type::Unknown;
}

Type Writer::callType(const Expr& e, const Scope& scope) const
{
    if (e.names.size() != 1)
        return Type::Unknown;  // a routine of the host database
    const catalogue::OracleFunction* f = catalogue::oracleFunction(e.names[0].normalized());
    if (!f)
        return Type::Unknown;
    using catalogue::Result;
    switch (f->result) {
    case Result::Number: return Type::Number;
    case Result::Text: return Type::Text;
    case Result::Date: return Type::Date;
    default: break;
    }
    if (e.args.empty())
        return Type::Unknown;
    switch (f->result) {
    case Result::DateOrNumber: {
        const Type t = typeOf(*e.args[0], scope);
        return t == Type::Date ? Type::Date : t == Type::Unknown ? Type::Unknown : Type::Number;
    }
    case Result::FirstArgument: return typeOf(*e.args[0], scope);
    case Result::SecondArgument: return e.args.size() > 1 ? typeOf(*e.args[1], scope) : Type::Unknown;
    case Result::Decode: return e.args.size() >= 3 ? decodeResultType(e, scope) : Type::Unknown;
    default: break;
    }
    return Type::Unknown;
}

// DECODE returns the type of its first result; a NULL first result makes
// it VARCHAR2, the numbers after it converted to text.
Type Writer::decodeResultType(const Expr& e, const Scope& scope) const
{
    const Expr& first = *e.args[2];
    if (first.kind == Expr::Null || (first.kind == Expr::String && first.text.isEmpty()))
        return Type::Text;
    return typeOf(first, scope);
}

// `e` as a value of type `target`, converted as Oracle converts implicitly:
// text to DATE by the session format (dd/mm/yyyy [hh24:mi[:ss]], ORA-01858/
// ORA-01861 otherwise), text to NUMBER (ORA-01722 otherwise), NUMBER and
// DATE to text. A value of unknown type is left as it is.
QString Writer::as(const Expr& e, Type target, const Scope& scope)
{
    const Type t = typeOf(e, scope);
    if (t == target || t == Type::Unknown || target == Type::Unknown)
        return expr(e, scope);
    if (t == Type::Text && target == Type::Date) {
        if (e.kind == Expr::String) {
            const QString iso = dmyToIso(e.text);
            if (!iso.isEmpty())
                return quoteString(iso);
        }
        return QStringLiteral("ORA_SESSION_DATE(%1)").arg(expr(e, scope));
    }
    if (t == Type::Text && target == Type::Number) {
        if (e.kind == Expr::String && isNumberText(e.text))
            return u'(' + e.text.trimmed() + u')';
        return QStringLiteral("ORA_TO_NUMBER(%1)").arg(expr(e, scope));
    }
    if (target == Type::Text)
        return QStringLiteral("ORA_TO_CHAR(%1)").arg(expr(e, scope));
    throw inconsistent(target, t);
}

// The type two compared values meet in: a text compared with a DATE or a
// NUMBER is read as one; a DATE against a NUMBER is ORA-00932.
Type Writer::meetingType(Type a, Type b)
{
    if (a == b || a == Type::Unknown || b == Type::Unknown)
        return Type::Unknown;
    if (a == Type::Text)
        return b;
    if (b == Type::Text)
        return a;
    throw inconsistent(a, b);
}

// Oracle converts nothing in a CASE: the compared values, and the results,
// must each be of one type (NULLs aside), else ORA-00932.
void Writer::sameType(const std::vector<const Expr*>& values, const Scope& scope)
{
    Type first = Type::Unknown;
    for (const Expr* v : values) {
        const Type t = typeOf(*v, scope);
        if (t == Type::Unknown)
            continue;
        if (first == Type::Unknown)
            first = t;
        else if (t != first)
            throw inconsistent(first, t);
    }
}

// Whether `e` can give a long number (a quotient past 15 significant
// digits): a division, a difference of two dates, MONTHS_BETWEEN, AVG, or
// what passes one of them on.
bool Writer::mayBeLong(const Expr& e, const Scope& scope) const
{
    // Remembered, so nested arithmetic stays linear in its size.
    if (auto it = longs_.find(&e); it != longs_.end())
        return it->second;
    const bool result = computeMayBeLong(e, scope);
    longs_.emplace(&e, result);
    return result;
}

bool Writer::computeMayBeLong(const Expr& e, const Scope& scope) const
{
    switch (e.kind) {
    case Expr::Paren:
    case Expr::Unary: return mayBeLong(*e.args[0], scope);
    // A literal of more digits than the arithmetic keeps is one too.
    case Expr::Number: return isWideNumber(e);
    case Expr::Chain: {
        const QString& op = e.ops.back();
        if (op == u"AND" || op == u"OR" || op == u"||")
            return false;
        if (op == u"/" || (op == u"-" && typeOf(*e.args.back(), scope) == Type::Date && additiveTypeBefore(e, scope) == Type::Date))
            return true;
        for (const ExprPtr& a : e.args)  // a step with a long operand stays long (ORA_LONG_OP)
            if (mayBeLong(*a, scope))
                return true;
        return false;
    }
    case Expr::Case: {
        const size_t end = e.args.size() - (e.hasElse ? 1 : 0);
        for (size_t i = e.hasOperand ? 2 : 1; i < end; i += 2)
            if (mayBeLong(*e.args[i], scope))
                return true;
        return e.hasElse && mayBeLong(*e.args.back(), scope);
    }
    case Expr::Call: {
        if (e.names.size() != 1)
            return false;
        const catalogue::OracleFunction* f = catalogue::oracleFunction(e.names[0].normalized());
        if (f && f->longs == catalogue::Long::Gives)
            return true;
        if (!f || f->longs != catalogue::Long::Passes)
            return false;
        for (const ExprPtr& a : e.args)
            if (mayBeLong(*a, scope))
                return true;
        return false;
    }
    default: return false;
    }
}

// The type of a + - chain before its last step.
Type Writer::additiveTypeBefore(const Expr& e, const Scope& scope) const
{
    Type t = typeOf(*e.args[0], scope);
    for (size_t i = 1; i + 1 < e.args.size(); ++i)
        t = additiveType(t, e.ops[i - 1], typeOf(*e.args[i], scope));
    return t;
}

// A long number where its later digits would count (compared, computed on,
// shown as text) goes through ORA_EXACT, which refuses it.
QString Writer::exact(const Expr& e, const QString& text, const Scope& scope) const
{
    return mayBeLong(e, scope) ? QStringLiteral("ORA_EXACT(%1)").arg(text) : text;
}

}  // namespace oraclesqlite::rewriter
