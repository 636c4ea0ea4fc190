// Oracle's checks before a statement runs, which SQLite lacks: SQLite accepts
// what Oracle refuses, and these checks refuse it with Oracle's error, so a
// statement that runs here also runs on the server.
#include "Writer.h"

namespace oraclesqlite::rewriter {

// SQLite accepts what Oracle refuses: these checks refuse it with Oracle's
// error, so a statement that runs here also runs on the server.
bool Writer::allKnown(const Scope& scope)
{
    for (const Scope* sc = &scope; sc; sc = sc->parent)
        for (const Source& s : sc->sources)
            if (!s.known)
                return false;
    return true;
}

// ORA-00904 for a name no table of the statement has (a select alias in
// WHERE, a quoted name in another case), where every table is known.
void Writer::checkName(const Expr& e, const Scope& scope) const
{
    // ROWID is Oracle's pseudocolumn of every table (SQLite's rowid here).
    const bool rowid = e.kind == Expr::Column && !e.names.back().quoted && e.names.back().normalized() == u"ROWID";
    if (e.kind == Expr::Column && e.names.size() <= 2 && !rowid && !isRoutineName(e, scope)) {
        const Resolved r = resolve(e, scope);
        const bool unknownSingle = e.names.size() == 1 && r.where == Resolved::Unknown && allKnown(scope);
        const bool unknownQualified = e.names.size() == 2 && (r.where == Resolved::Here || r.where == Resolved::Outer) && r.known && !r.column;
        if (unknownSingle || unknownQualified) {
            QStringList parts;
            for (const Ident& p : e.names)
                parts << quoteIdent(p);
            throw refusal(Refusal::InvalidIdentifier, -1, {parts.join(u'.')});
        }
        if (r.where == Resolved::Ambiguous)
            throw refusal(Refusal::AmbiguousColumn);
    }
    if (e.query)
        return;  // its own blocks are checked where they are written
    forEachArgumentAndWindowTerm(e, [&](const Expr& a) { checkName(a, scope); });
}

void Writer::checkNames(const SelectBlock& b, const Scope& scope) const
{
    for (const SelectItem& item : b.items)
        if (item.expr->kind != Expr::Star)
            checkName(*item.expr, scope);
    if (b.where)
        checkName(*b.where, scope);
    for (const ExprPtr& g : b.groupBy)
        checkName(*g, scope);
    if (b.having)
        checkName(*b.having, scope);
    for (const TableRef& ref : b.from)
        if (ref.on)
            checkName(*ref.on, scope);
}

bool Writer::isAggregate(const Expr& e)
{
    return e.kind == Expr::Call && !e.over && e.names.size() == 1 && isAggregateName(e.names[0].normalized());
}

bool Writer::hasAggregate(const Expr& e)
{
    if (isAggregate(e))
        return true;
    if (e.query)
        return false;
    for (const ExprPtr& a : e.args)
        if (hasAggregate(*a))
            return true;
    return false;
}

// Two expressions Oracle takes for the same: the same form, with column
// names that point at the same column.
bool Writer::sameExpr(const Expr& a, const Expr& b, const Scope& scope) const
{
    if (a.kind == Expr::Paren)
        return sameExpr(*a.args[0], b, scope);
    if (b.kind == Expr::Paren)
        return sameExpr(a, *b.args[0], scope);
    if (a.kind != b.kind || a.query || b.query || a.over || b.over || a.withinGroup || b.withinGroup)
        return false;
    if (a.kind == Expr::Column) {
        const Resolved ra = resolve(a, scope), rb = resolve(b, scope);
        if (ra.column && rb.column)
            return ra.where == rb.where && ra.source == rb.source && ra.column == rb.column;
    }
    if (a.names.size() != b.names.size() || a.text != b.text || a.ops != b.ops || a.args.size() != b.args.size()
        || a.negated != b.negated || a.distinct != b.distinct || a.star != b.star || a.outerMark != b.outerMark)
        return false;
    for (size_t i = 0; i < a.names.size(); ++i)
        if (a.names[i].normalized() != b.names[i].normalized())
            return false;
    for (size_t i = 0; i < a.args.size(); ++i)
        if (!sameExpr(*a.args[i], *b.args[i], scope))
            return false;
    return true;
}

// In a grouped block every column outside an aggregate must be (part of)
// an expression of the GROUP BY: ORA-00979, or ORA-00937 without GROUP BY.
void Writer::checkGrouped(const Expr& e, const SelectBlock& b, const Scope& scope) const
{
    for (const ExprPtr& g : b.groupBy)
        if (sameExpr(e, *g, scope))
            return;
    if (isAggregate(e)) {
        for (const ExprPtr& a : e.args)
            if (hasAggregate(*a)) {
                if (b.groupBy.empty())
                    throw refusal(Refusal::NestedAggregateWithoutGroupBy);
                throw refusal(Refusal::NestedAggregate, e.pos, {e.names[0].normalized()});
            }
        return;
    }
    if (e.kind == Expr::Column && !isRoutineName(e, scope)) {
        const Resolved r = resolve(e, scope);
        if (r.where == Resolved::Here && r.column)
            throw refusal(b.groupBy.empty() ? Refusal::NotSingleGroup : Refusal::NotGroupByExpression);
        return;
    }
    if (e.query)
        return;
    forEachArgumentAndWindowTerm(e, [&](const Expr& a) { checkGrouped(a, b, scope); });
}

// A select alias or position in ORDER BY stands for its item, checked there.
bool Writer::namesSelectItem(const Expr& e, const SelectBlock& b)
{
    if (e.kind == Expr::Number)
        return true;
    if (e.kind == Expr::Column && e.names.size() == 1)
        for (const SelectItem& item : b.items)
            if (item.alias && item.alias->normalized() == e.names[0].normalized())
                return true;
    return false;
}

void Writer::checkGrouping(const SelectBlock& b, const Scope& scope, const std::vector<OrderItem>* order) const
{
    bool grouped = !b.groupBy.empty() || (b.having != nullptr);
    for (const SelectItem& item : b.items)
        grouped = grouped || (item.expr->kind != Expr::Star && hasAggregate(*item.expr));
    if (order)
        for (const OrderItem& o : *order)
            grouped = grouped || hasAggregate(*o.expr);
    if (!grouped)
        return;
    if (!order) {
        for (const SelectItem& item : b.items) {
            if (item.expr->kind == Expr::Star)
                throw refusal(b.groupBy.empty() ? Refusal::NotSingleGroup : Refusal::NotGroupByExpression);
            checkGrouped(*item.expr, b, scope);
        }
        if (b.having)
            checkGrouped(*b.having, b, scope);
        return;
    }
    for (const OrderItem& o : *order) {
        if (namesSelectItem(*o.expr, b))
            continue;
        bool selected = false;
        for (const SelectItem& item : b.items)
            selected = selected || (item.expr->kind != Expr::Star && sameExpr(*o.expr, *item.expr, scope));
        if (!selected)
            checkGrouped(*o.expr, b, scope);
    }
}

// SELECT DISTINCT orders only by what it selects: ORA-01791.
void Writer::checkDistinctOrder(const SelectBlock& b, const Scope& scope, const std::vector<OrderItem>& order) const
{
    if (!b.distinct)
        return;
    for (const OrderItem& o : order) {
        const Expr& e = *o.expr;
        if (namesSelectItem(e, b) || e.kind == Expr::String || e.kind == Expr::Null)
            continue;
        bool selected = false;
        for (const SelectItem& item : b.items) {
            if (item.expr->kind == Expr::Star) {
                // t.* or * selects every column of its tables.
                const Resolved r = e.kind == Expr::Column ? resolve(e, scope) : Resolved{};
                if (r.where == Resolved::Here && r.column
                    && (item.expr->names.empty() || scope.sources[size_t(r.source)].key == item.expr->names.back().normalized()))
                    selected = true;
            } else if (sameExpr(e, *item.expr, scope)) {
                selected = true;
            }
        }
        if (!selected)
            throw refusal(Refusal::NotSelectedExpression);
    }
}

// The types of a set-operation term's columns (Unknown where not known),
// or nothing when its columns are not all known.
std::optional<std::vector<Type>> Writer::termTypes(Query::Term& t, const Scope* parent)
{
    if (t.nested)
        return t.nested->terms.empty() ? std::nullopt : termTypes(t.nested->terms.front(), parent);
    SelectBlock& b = *t.block;
    Scope scope = scopeOf(b.from, parent);
    std::vector<Type> out;
    for (const SelectItem& item : b.items) {
        if (item.expr->kind == Expr::Star) {
            std::vector<std::pair<QString, ColumnDef>> cols;
            if (!expandStar(*item.expr, scope, cols))
                return std::nullopt;
            for (auto& c : cols)
                out.push_back(declaredType(c.second.declType));
            continue;
        }
        out.push_back(typeOf(*item.expr, scope));
    }
    return out;
}

// UNION/INTERSECT/MINUS: the terms have as many columns (ORA-01789), each
// of one type (ORA-01790: Oracle converts nothing between the terms).
void Writer::checkSetOperation(Query& q, const Scope* parent)
{
    if (q.terms.size() < 2)
        return;
    const auto first = termTypes(q.terms.front(), parent);
    for (size_t i = 1; first && i < q.terms.size(); ++i) {
        const auto other = termTypes(q.terms[i], parent);
        if (!other)
            continue;
        if (other->size() != first->size())
            throw refusal(Refusal::SetOperationWidth);
        for (size_t c = 0; c < first->size(); ++c)
            if ((*first)[c] != Type::Unknown && (*other)[c] != Type::Unknown && (*first)[c] != (*other)[c])
                throw refusal(Refusal::SetOperationTypes);
    }
}

}  // namespace oraclesqlite::rewriter
