// Query blocks: set operations, WITH, the select list, ORDER BY with Oracle's
// NULL placement, GROUP BY and HAVING.
#include "Writer.h"

#include <set>

namespace oraclesqlite::rewriter {

QString Writer::query(Query& q, const Scope* parent)
{
    NamedQueries::Entered named(named_, q, false);
    // A ROWNUM block reading this query asked for its order as a column.
    const bool orderColumn = orderColumnFor_ == &q;
    if (orderColumn)
        orderColumnFor_ = nullptr;
    QString out = withClause(q, named);
    const Scope* orderScope = parent;
    Scope firstScope;
    for (Query::Term& t : q.terms) {
        if (!t.op.isEmpty())
            out += u' ' + t.op + u' ';
        if (t.nested) {
            Query& n = *t.nested;
            if (n.terms.size() == 1 && n.terms[0].block && n.orderBy.empty() && n.with.empty())
                out += block(*n.terms[0].block, parent, nullptr, Place::Compound);
            else
                out += QStringLiteral("SELECT * FROM (") + query(n, parent) + u')';
        } else {
            const bool single = q.terms.size() == 1;
            const Place place = !single ? Place::Compound : q.orderBy.empty() ? Place::Alone : Place::Ordered;
            out += block(*t.block, parent, single ? &firstScope : nullptr, place, orderColumn ? &q.orderBy : nullptr);
            if (single)
                orderScope = &firstScope;
        }
    }
    checkSetOperation(q, parent);
    if (!q.orderBy.empty() && q.terms.size() == 1 && q.terms.front().block) {
        checkGrouping(*q.terms.front().block, firstScope, &q.orderBy);
        checkDistinctOrder(*q.terms.front().block, firstScope, q.orderBy);
    }
    if (!q.orderBy.empty()) {
        Scope fallback;
        fallback.parent = parent;
        // ROWNUM belongs to a block; the ORDER BY after it has none.
        const QString savedRownum = std::exchange(rownum_, QString());
        out += QStringLiteral(" ORDER BY ") + orderBy(q.orderBy, orderScope ? *orderScope : fallback);
        rownum_ = savedRownum;
    }
    return out;
}

// WITH a [(columns)] AS (...), b AS (...): each named query written with
// the ones before it in scope; SQLite runs the clause as it is.
QString Writer::withClause(Query& q, NamedQueries::Entered& named)
{
    if (q.with.empty())
        return {};
    QStringList parts;
    for (size_t i = 0; i < q.with.size(); ++i) {
        Factored& f = q.with[i];
        named.writing(i);
        std::vector<ColumnDef> cols;
        namedColumns(f, cols);
        QString head = quoteIdent(f.name);
        if (!f.columns.empty()) {
            QStringList names;
            for (const Ident& c : f.columns)
                names << quoteIdent(c);
            head += u'(' + names.join(QStringLiteral(", ")) + u')';
        }
        parts << head + QStringLiteral(" AS (") + query(*f.query, nullptr) + u')';
        named.written(i);
    }
    return QStringLiteral("WITH ") + parts.join(QStringLiteral(", ")) + u' ';
}

// A value that sorts above every value of a qualified column of this
// block, or empty: infinity above numbers, an empty BLOB above texts
// (dates are texts). Only a qualified name, which no select-list alias or
// position can stand for.
QString Writer::nullStandIn(const Expr& e, const Scope& scope) const
{
    if (e.kind != Expr::Column || e.names.size() < 2 || e.outerMark)
        return {};
    const Resolved r = resolve(e, scope);
    if (r.where != Resolved::Here || !r.column)
        return {};
    switch (declaredType(r.column->declType)) {
    case Type::Number: return QStringLiteral("9e999");
    case Type::Text:
    case Type::Date: return QStringLiteral("X''");
    case Type::Unknown: break;
    }
    return {};
}

QString Writer::orderBy(std::vector<OrderItem>& items, const Scope& scope)
{
    QStringList parts;
    for (OrderItem& it : items) {
        QString s = expr(*it.expr, scope);
        // Oracle puts NULLs last going up and first going down.
        OrderItem::Nulls nulls = it.nulls;
        if (nulls == OrderItem::Default)
            nulls = it.desc ? OrderItem::First : OrderItem::Last;
        // NULLs above every value: SQLite sorts them below. A typed column
        // gets a stand-in above all its values instead of the NULLS clause,
        // which keeps SQLite's fast sorter.
        const bool above = (nulls == OrderItem::Last) != it.desc;
        const QString standIn = above ? nullStandIn(*it.expr, scope) : QString();
        if (!standIn.isEmpty())
            s = QStringLiteral("IFNULL(%1, %2)").arg(s, standIn);
        if (it.desc)
            s += QStringLiteral(" DESC");
        if (standIn.isEmpty())
            s += nulls == OrderItem::First ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
        parts << s;
    }
    return parts.join(QStringLiteral(", "));
}

QString Writer::block(SelectBlock& b, const Scope* parent, Scope* keepScope, Place place,
              std::vector<OrderItem>* orderColumn)
{
    Scope scope = scopeOf(b.from, parent);
    checkNames(b, scope);
    checkGrouping(b, scope, nullptr);
    const bool savedMarks = marksAllowed_;
    marksAllowed_ = false;
    const QString savedRownum = std::exchange(rownum_, QString());
    QString out = rownumBlock(b, scope, place, orderColumn);
    if (out.isEmpty())
        out = plainBlock(b, scope, orderColumn);
    rownum_ = savedRownum;
    marksAllowed_ = savedMarks;
    if (keepScope)
        *keepScope = std::move(scope);
    return out;
}

// `orderColumn`: the ORDER BY of the query, added as the column ORA_ORDER
// (its row number in that order) for a ROWNUM block that reads the query.
QString Writer::selectList(SelectBlock& b, const Scope& scope, std::vector<OrderItem>* orderColumn)
{
    QString out = QStringLiteral("SELECT ");
    if (b.distinct)
        out += QStringLiteral("DISTINCT ");
    QStringList items;
    for (SelectItem& item : b.items) {
        if (item.expr->kind == Expr::Star) {
            std::vector<std::pair<QString, ColumnDef>> cols;
            if (expandStar(*item.expr, scope, cols)) {
                for (auto& [key, col] : cols)
                    items << quoteIdent(key) + u'.' + quoteIdent(col.name) + QStringLiteral(" AS ") + quoteIdent(col.name);
            } else if (item.expr->names.empty()) {
                items << QStringLiteral("*");
            } else {
                items << quoteIdent(item.expr->names.back()) + QStringLiteral(".*");
            }
            continue;
        }
        refuseSelectValue(*item.expr);
        items << expr(*item.expr, scope) + QStringLiteral(" AS ") + quoteIdent(outputName(item, scope));
    }
    if (orderColumn) {
        std::vector<OrderItem> keys = selectOrder(b, *orderColumn);
        items << QStringLiteral("ROW_NUMBER() OVER (ORDER BY %1) AS \"ORA_ORDER\"").arg(orderBy(keys, scope));
    }
    return out + items.join(QStringLiteral(", "));
}

// What a select list cannot give as Oracle does: a condition, which is no
// value in Oracle's SQL (ORA-00923; SQLite would answer 1 or 0), and a number
// literal SQLite cannot return with every digit.
void Writer::refuseSelectValue(const Expr& e)
{
    const Expr* x = &e;
    while (x->kind == Expr::Paren)
        x = x->args[0].get();
    static const std::set<Expr::Kind> conditions = {Expr::Binary, Expr::Not,  Expr::IsNull,  Expr::InList,
                                                    Expr::InQuery, Expr::Like, Expr::Between, Expr::Exists};
    if (conditions.count(x->kind) || x->isChainOf("AND") || x->isChainOf("OR"))
        throw refusal(Refusal::ConditionInSelectList);
    bool negative = false;
    if (wideOperand(e, negative))
        throw refusal(Refusal::WideLiteralInSelectList, e.pos);
}

// The ORDER BY of a one-block query with positions and select-list aliases
// replaced by the items they name, as a window's ORDER BY needs them.
std::vector<OrderItem> Writer::selectOrder(SelectBlock& b, std::vector<OrderItem>& order)
{
    std::vector<OrderItem> out;
    for (OrderItem& it : order) {
        const Expr* key = it.expr.get();
        if (key->kind == Expr::Number) {
            const int k = key->text.toInt();
            if (k < 1 || size_t(k) > b.items.size() || b.items[size_t(k) - 1].expr->kind == Expr::Star)
                throw refusal(Refusal::OrderByPosition);
            key = b.items[size_t(k) - 1].expr.get();
        } else if (key->kind == Expr::Column && key->names.size() == 1) {
            for (const SelectItem& item : b.items)
                if (item.alias && item.alias->normalized() == key->names[0].normalized())
                    key = item.expr.get();
        }
        out.push_back(OrderItem{clone(*key), it.desc, it.nulls});
    }
    return out;
}

// A copy of an expression without subqueries or windows (an ORDER BY key
// that has them is refused where it is copied).
ExprPtr Writer::clone(const Expr& e)
{
    if (e.query || e.over || e.withinGroup)
        throw refusal(Refusal::RownumOverOrderKeyWithSubquery, e.pos);
    auto c = std::make_unique<Expr>();
    c->kind = e.kind;
    c->text = e.text;
    c->names = e.names;
    c->ops = e.ops;
    c->outerMark = e.outerMark;
    c->negated = e.negated;
    c->distinct = e.distinct;
    c->star = e.star;
    c->hasOperand = e.hasOperand;
    c->hasElse = e.hasElse;
    c->pos = e.pos;
    for (const ExprPtr& a : e.args)
        c->args.push_back(clone(*a));
    return c;
}

QString Writer::groupAndHaving(SelectBlock& b, const Scope& scope)
{
    QString out;
    if (!b.groupBy.empty()) {
        QStringList g;
        // A number in Oracle's GROUP BY is a constant, not a position of
        // the select list as SQLite reads a bare integer.
        for (ExprPtr& e : b.groupBy)
            g << (e->kind == Expr::Number ? QStringLiteral("ORA_NUM(%1)").arg(e->text) : expr(*e, scope));
        out += QStringLiteral(" GROUP BY ") + g.join(QStringLiteral(", "));
    }
    if (b.having)
        out += QStringLiteral(" HAVING ") + expr(*b.having, scope);
    return out;
}

QString Writer::plainBlock(SelectBlock& b, const Scope& scope, std::vector<OrderItem>* orderColumn)
{
    QString out = selectList(b, scope, orderColumn);
    out += QStringLiteral(" FROM ") + fromAndWhere(b, scope);
    return out + groupAndHaving(b, scope);
}

QString Writer::sourceText(TableRef& ref, const Scope& scope)
{
    QString s;
    if (ref.derived) {
        s = u'(' + query(*ref.derived, scope.parent) + u')';
    } else {
        QStringList parts;
        for (const Ident& p : ref.table)
            parts << quoteIdent(p);
        s = parts.join(u'.');
    }
    if (ref.alias)
        s += u' ' + quoteIdent(*ref.alias);
    return s;
}

}  // namespace oraclesqlite::rewriter
