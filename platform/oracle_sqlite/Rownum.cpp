#include "Rownum.h"

#include "Refusals.h"

#include <QStringList>
#include <cmath>

namespace oraclesqlite::rownum {

using namespace ast;

namespace {

bool isRownum(const Expr& e)
{
    if (e.kind == Expr::Paren)
        return isRownum(*e.args[0]);
    return e.kind == Expr::Pseudo && e.text == u"ROWNUM";
}

// A bound compares ROWNUM with a constant or a bind: the limit is then known
// before the first row.
bool isBoundValue(const Expr& e)
{
    switch (e.kind) {
    case Expr::Number:
    case Expr::Bind: return true;
    case Expr::Paren: return isBoundValue(*e.args[0]);
    case Expr::Unary: return e.args[0]->kind == Expr::Number;
    default: return false;
    }
}

QString flipped(const QString& op)
{
    if (op == u"<")
        return QStringLiteral(">");
    if (op == u">")
        return QStringLiteral("<");
    if (op == u"<=")
        return QStringLiteral(">=");
    if (op == u">=")
        return QStringLiteral("<=");
    return op;
}

[[noreturn]] void refuse(const Expr& e)
{
    throw refusal(Refusal::RownumCondition, e.pos);
}

bool isBound(const Expr& e)
{
    if (!mentions(e))
        return false;
    if (e.kind == Expr::Paren)
        return isBound(*e.args[0]);
    if (e.kind == Expr::Binary) {
        const bool left = isRownum(*e.args[0]) && isBoundValue(*e.args[1]);
        const bool right = isRownum(*e.args[1]) && isBoundValue(*e.args[0]);
        if (left || right)
            return true;
    }
    if (e.kind == Expr::Between && !e.negated && isRownum(*e.args[0]) && isBoundValue(*e.args[1]) && isBoundValue(*e.args[2]))
        return true;
    refuse(e);
}

void take(ExprPtr& e, std::vector<ExprPtr>& out)
{
    if (e->isChainOf("AND")) {
        std::vector<ExprPtr> kept;
        std::vector<QString> ops;
        for (ExprPtr& a : e->args) {
            take(a, out);
            if (a)
                kept.push_back(std::move(a));
        }
        if (kept.empty()) {
            e.reset();
        } else if (kept.size() == 1) {
            e = std::move(kept.front());
        } else {
            e->args = std::move(kept);
            e->ops.assign(e->args.size() - 1, QStringLiteral("AND"));
        }
        return;
    }
    if (e->kind == Expr::Paren && e->args[0]->isChainOf("AND")) {
        take(e->args[0], out);
        if (!e->args[0])
            e.reset();
        return;
    }
    if (isBound(*e))
        out.push_back(std::move(e));
}

void addBound(const QString& op, const Expr& value, const std::function<QString(const Expr&)>& write, QStringList& args)
{
    args << u'\'' + op + u'\'' << write(value);
}

}  // namespace

bool mentions(const Expr& e)
{
    if (isRownum(e))
        return true;
    for (const ExprPtr& a : e.args)
        if (mentions(*a))
            return true;
    for (const Window* w : {e.over.get(), e.withinGroup.get()}) {
        if (!w)
            continue;
        for (const ExprPtr& a : w->partitionBy)
            if (mentions(*a))
                return true;
        for (const OrderItem& o : w->orderBy)
            if (mentions(*o.expr))
                return true;
    }
    return false;
}

std::vector<ExprPtr> takeBounds(ExprPtr& where)
{
    std::vector<ExprPtr> out;
    if (where)
        take(where, out);
    return out;
}

QString limitCall(const std::vector<ExprPtr>& bounds, const std::function<QString(const Expr&)>& value)
{
    QStringList args;
    for (const ExprPtr& b : bounds) {
        const Expr* e = b.get();
        while (e->kind == Expr::Paren)
            e = e->args[0].get();
        if (e->kind == Expr::Between) {
            addBound(QStringLiteral(">="), *e->args[1], value, args);
            addBound(QStringLiteral("<="), *e->args[2], value, args);
        } else if (isRownum(*e->args[0])) {
            addBound(e->text, *e->args[1], value, args);
        } else {
            addBound(flipped(e->text), *e->args[0], value, args);
        }
    }
    return QStringLiteral("ORA_ROWNUM_LIMIT(") + args.join(QStringLiteral(", ")) + u')';
}

std::optional<long long> limitOf(const QString& op, std::optional<double> value)
{
    // A comparison with NULL is never true: not even the first row passes.
    if (!value || std::isnan(*value))
        return 0;
    const double c = *value;
    auto clamp = [](double n) { return n <= 0 ? 0LL : n >= 9e18 ? 9000000000000000000LL : static_cast<long long>(n); };
    // The first number r that fails the bound stops the count: r - 1 rows pass.
    if (op == u"<=")
        return clamp(std::floor(c));
    if (op == u"<")
        return clamp(std::ceil(c) - 1);
    if (op == u"=")
        return c == 1 ? 1 : 0;
    if (op == u">=")
        return c <= 1 ? std::nullopt : std::optional<long long>(0);
    if (op == u">")
        return c < 1 ? std::nullopt : std::optional<long long>(0);
    if (op == u"<>") {
        if (c >= 1 && c == std::floor(c))
            return clamp(c - 1);
        return std::nullopt;
    }
    return 0;
}

}  // namespace oraclesqlite::rownum
