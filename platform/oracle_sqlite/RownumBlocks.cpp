// Blocks that use ROWNUM: the bounds become a LIMIT, ROWNUM a row number, in
// the order Oracle numbers the rows.
#include "Writer.h"

#include "Rownum.h"

namespace oraclesqlite::rewriter {

// Whether the items aggregate or use windows, which Oracle computes over the
// rows numbered by ROWNUM, after the count has stopped.
bool Writer::aggregatesRows(const Expr& e)
{
    if (e.kind == Expr::Call && (e.over || (e.names.size() == 1 && isAggregateName(e.names[0].normalized()))))
        return true;
    for (const ExprPtr& a : e.args)
        if (aggregatesRows(*a))
            return true;
    return false;
}

// The ordered inline view a ROWNUM block reads alone, or null. Refuses an
// order it cannot carry: of a set operation or of a named query.
const Query* Writer::orderedView(const SelectBlock& b, const Scope& scope)
{
    if (b.from.size() != 1)
        return nullptr;
    const TableRef& ref = b.from.front();
    if (!ref.derived) {
        if (ref.table.size() == 1)
            if (const Factored* named = named_.find(ref.table.front().normalized(), ref.pos); named && !named->query->orderBy.empty())
                throw refusal(Refusal::RownumOverOrderedWith, ref.pos);
        return nullptr;
    }
    const Query& q = *ref.derived;
    if (q.orderBy.empty())
        return nullptr;
    if (q.terms.size() != 1 || !q.terms.front().block)
        throw refusal(Refusal::RownumOverOrderedSetOperation, ref.pos);
    for (const SelectItem& item : b.items)
        if (item.expr->kind == Expr::Star && !scope.sources.front().known)
            throw refusal(Refusal::RownumStarOfUnknownTable, item.expr->pos);
    return &q;
}

// A block that uses ROWNUM, or empty when it does not. Rows are numbered as
// they pass the WHERE clause, so the bounds on ROWNUM become a LIMIT on the
// rows that pass the rest of it, and ROWNUM itself their ROW_NUMBER() in
// the order they come. When the block groups, aggregates, removes
// duplicates, sorts or is one term of a set operation, that happens after
// the numbering: the one table of the block is then read through a
// subquery that numbers and limits its rows, under the same name.
QString Writer::rownumBlock(SelectBlock& b, const Scope& scope, Place place, std::vector<OrderItem>* orderColumn)
{
    if (b.having && rownum::mentions(*b.having))
        throw refusal(Refusal::RownumInHaving, b.having->pos);
    for (const TableRef& ref : b.from)
        if (ref.on && rownum::mentions(*ref.on))
            throw refusal(Refusal::RownumInOn, ref.pos);
    bool numbered = false, aggregated = false;
    for (const SelectItem& item : b.items) {
        numbered = numbered || rownum::mentions(*item.expr);
        aggregated = aggregated || aggregatesRows(*item.expr);
    }
    for (const ExprPtr& g : b.groupBy)
        numbered = numbered || rownum::mentions(*g);
    std::vector<ExprPtr> bounds = rownum::takeBounds(b.where);
    if (!numbered && bounds.empty())
        return {};
    QString limit = bounds.empty() ? QString()
                                   : QStringLiteral(" LIMIT ") + rownum::limitCall(bounds, [&](const Expr& v) { return expr(v, scope); });
    // Rows come from an ordered inline view in its order: SQLite keeps no
    // order of a subquery, so the view numbers its rows (ORA_ORDER) and
    // they are read in that order.
    QString order;
    if (const Query* view = orderedView(b, scope)) {
        orderColumnFor_ = view;
        order = QStringLiteral("ORDER BY ") + quoteIdent(scope.sources.front().key) + QStringLiteral(".\"ORA_ORDER\"");
        limit = u' ' + order + limit;
    }
    const bool later = aggregated || b.distinct || !b.groupBy.empty() || b.having;
    if (!later && place != Place::Ordered) {
        rownum_ = QStringLiteral("ROW_NUMBER() OVER (%1)").arg(order);
        const QString out = plainBlock(b, scope, orderColumn) + limit;
        // SQLite takes LIMIT only after the last term of a set operation.
        return place == Place::Compound ? QStringLiteral("SELECT * FROM (") + out + u')' : out;
    }
    if (b.from.size() != 1)
        throw refusal(Refusal::RownumManyTables, b.from.front().pos);
    const Source& source = scope.sources.front();
    for (const SelectItem& item : b.items)
        if (numbered && item.expr->kind == Expr::Star && !source.known)
            throw refusal(Refusal::RownumStarOfUnknownTable, item.expr->pos);
    QString numberedRows = QStringLiteral("SELECT *");
    if (numbered)
        numberedRows += QStringLiteral(", ROW_NUMBER() OVER (%1) AS \"ORA_ROWNUM\"").arg(order);
    numberedRows += QStringLiteral(" FROM ") + fromAndWhere(b, scope) + limit;
    rownum_ = quoteIdent(source.key) + QStringLiteral(".\"ORA_ROWNUM\"");
    QString out = selectList(b, scope, orderColumn);
    out += QStringLiteral(" FROM (") + numberedRows + QStringLiteral(") ") + quoteIdent(source.key);
    out += groupAndHaving(b, scope);
    return place == Place::Compound ? QStringLiteral("SELECT * FROM (") + out + u')' : out;
}

}  // namespace oraclesqlite::rewriter
