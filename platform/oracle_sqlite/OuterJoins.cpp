// Oracle's (+) outer joins as LEFT JOINs, block by block.
//
// The rule. In one query block, each top-level AND condition of WHERE that
// carries (+) marks columns of exactly one table of the block: its inner table
// (the one whose columns are NULL when no row matches). The block's other
// tables named in the condition are its outer tables; columns of an enclosing
// query are constants there. The condition becomes part of the ON clause of
// `LEFT JOIN inner`. A marked condition on the inner table and constants alone
// (B.X(+) = 1) joins that ON clause when the table has an outer table, and stays
// in WHERE when it has none. The tables are then written so each inner table
// follows all of its outer tables; the conditions without (+) stay in WHERE.
//
// Refused, each by its line of the refusal table (Refusals.cpp), rather than
// given another meaning:
//   OuterJoinWithOr               (+) in a condition with OR (Oracle: ORA-01719)
//   OuterJoinWithSubquery         (+) in a condition with a subquery (Oracle: ORA-01799)
//   OuterJoinOnOuterQuery         (+) on a column of an enclosing query
//   OuterJoinOnUnknownTable       (+) on a column whose table the block does not have
//   OuterJoinOnTwoTables          (+) on two tables in one condition (Oracle: ORA-01468)
//   UnknownTableBesideOuterJoin   a column of no known table beside (+)
//   InnerTableUnmarked            the inner table's column without (+) in the same condition
//   OuterJoinWithAnsiJoin         (+) in a block with ANSI joins (Oracle: ORA-25156)
//   OuterJoinInOn                 (+) in an ON clause (Oracle: ORA-25156)
//   OuterJoinCycle                tables outer-joined to each other (Oracle: ORA-01416)
//   OuterJoinOutsideWhere         (+) in the select list, GROUP BY, ORDER BY (Oracle: ORA-30563),
//                                 raised where the column is written (Expressions.cpp)
#include "Writer.h"

#include <algorithm>

namespace oraclesqlite::rewriter {

void Writer::conjuncts(ExprPtr& e, std::vector<ExprPtr*>& out)
{
    if (e->isChainOf("AND")) {
        for (ExprPtr& a : e->args)
            conjuncts(a, out);
    } else if (e->kind == Expr::Paren && e->args[0]->isChainOf("AND")) {
        conjuncts(e->args[0], out);
    } else {
        out.push_back(&e);
    }
}

void Writer::collect(const Expr& e, MarkInfo& info)
{
    if (e.kind == Expr::Column)
        (e.outerMark ? info.marked : info.plain).push_back(&e);
    if (e.isChainOf("OR"))
        info.hasOr = true;
    if (e.query)
        info.hasSubquery = true;
    forEachArgumentAndWindowTerm(e, [&](const Expr& a) { collect(a, info); });
}

bool Writer::hasMark(const Expr& e)
{
    if (e.kind == Expr::Column && e.outerMark)
        return true;
    for (const ExprPtr& a : e.args)
        if (hasMark(*a))
            return true;
    return false;
}

// FROM and WHERE of a block, with (+) conditions turned into LEFT JOINs by
// the rule above.
QString Writer::fromAndWhere(SelectBlock& b, const Scope& scope)
{
    const size_t n = b.from.size();
    std::vector<ExprPtr*> conds;
    if (b.where)
        conjuncts(b.where, conds);

    std::vector<std::vector<int>> outerOf(n);  // outer tables of each inner table
    std::vector<std::vector<size_t>> onConds(n);
    std::vector<std::pair<int, size_t>> constConds;  // (inner table, condition)
    std::vector<bool> inWhere(conds.size(), true);
    bool anyMark = false;

    for (size_t ci = 0; ci < conds.size(); ++ci) {
        const Expr& c = **conds[ci];
        MarkInfo info;
        collect(c, info);
        if (info.marked.empty())
            continue;
        anyMark = true;
        if (info.hasOr)
            throw refusal(Refusal::OuterJoinWithOr, c.pos);
        if (info.hasSubquery)
            throw refusal(Refusal::OuterJoinWithSubquery, c.pos);
        int inner = -1;
        for (const Expr* m : info.marked) {
            const Resolved r = resolve(*m, scope);
            if (r.where == Resolved::Outer)
                throw refusal(Refusal::OuterJoinOnOuterQuery, m->pos, {columnText(*m)});
            if (r.where != Resolved::Here)
                throw refusal(Refusal::OuterJoinOnUnknownTable, m->pos, {columnText(*m)});
            if (inner >= 0 && inner != r.source)
                throw refusal(Refusal::OuterJoinOnTwoTables, c.pos);
            inner = r.source;
        }
        std::vector<int> outers;
        for (const Expr* p : info.plain) {
            const Resolved r = resolve(*p, scope);
            if (r.where == Resolved::Outer || r.where == Resolved::Routine)
                continue;
            if (r.where != Resolved::Here)
                throw refusal(Refusal::UnknownTableBesideOuterJoin, p->pos, {columnText(*p)});
            if (r.source == inner)
                throw refusal(Refusal::InnerTableUnmarked, p->pos, {columnText(*p)});
            if (std::find(outers.begin(), outers.end(), r.source) == outers.end())
                outers.push_back(r.source);
        }
        if (b.from[size_t(inner)].join != TableRef::Comma)
            throw refusal(Refusal::OuterJoinWithAnsiJoin, c.pos);
        inWhere[ci] = false;
        if (outers.empty()) {
            constConds.emplace_back(inner, ci);
            continue;
        }
        for (int o : outers)
            if (std::find(outerOf[size_t(inner)].begin(), outerOf[size_t(inner)].end(), o) == outerOf[size_t(inner)].end())
                outerOf[size_t(inner)].push_back(o);
        onConds[size_t(inner)].push_back(ci);
    }
    if (anyMark) {
        for (const TableRef& ref : b.from)
            if (ref.join != TableRef::Comma)
                throw refusal(Refusal::OuterJoinWithAnsiJoin, ref.pos);
    }
    for (const TableRef& ref : b.from)
        if (ref.on && hasMark(*ref.on))
            throw refusal(Refusal::OuterJoinInOn, ref.pos);
    for (auto& [inner, ci] : constConds) {
        if (outerOf[size_t(inner)].empty())
            inWhere[ci] = true;
        else
            onConds[size_t(inner)].push_back(ci);
    }
    for (auto& list : onConds)
        std::sort(list.begin(), list.end());

    // Order: tables that are nobody's inner table, as written; then the inner
    // tables, each once all of its outer tables are placed.
    std::vector<size_t> order;
    std::vector<bool> placed(n, false);
    for (size_t i = 0; i < n; ++i)
        if (outerOf[i].empty()) {
            order.push_back(i);
            placed[i] = true;
        }
    while (order.size() < n) {
        bool progress = false;
        for (size_t i = 0; i < n && !progress; ++i) {
            if (placed[i])
                continue;
            bool ready = true;
            for (int o : outerOf[i])
                ready = ready && placed[size_t(o)];
            if (ready) {
                order.push_back(i);
                placed[i] = true;
                progress = true;
            }
        }
        if (!progress) {
            QStringList cycle;
            for (size_t i = 0; i < n; ++i)
                if (!placed[i])
                    cycle << scope.sources[i].key;
            throw refusal(Refusal::OuterJoinCycle, b.from.front().pos, {cycle.join(QStringLiteral(", "))});
        }
    }

    QString out;
    for (size_t k = 0; k < order.size(); ++k) {
        TableRef& ref = b.from[order[k]];
        if (!onConds[order[k]].empty()) {
            QStringList on;
            marksAllowed_ = true;
            for (size_t ci : onConds[order[k]])
                on << expr(**conds[ci], scope);
            marksAllowed_ = false;
            out += QStringLiteral(" LEFT JOIN ") + sourceText(ref, scope) + QStringLiteral(" ON ") + logical(on, QStringLiteral("AND"));
            continue;
        }
        if (k > 0) {
            switch (ref.join) {
            case TableRef::Comma: out += QStringLiteral(", "); break;
            case TableRef::Inner: out += QStringLiteral(" JOIN "); break;
            case TableRef::Left: out += QStringLiteral(" LEFT JOIN "); break;
            case TableRef::Right: out += QStringLiteral(" RIGHT JOIN "); break;
            case TableRef::Full: out += QStringLiteral(" FULL JOIN "); break;
            case TableRef::Cross: out += QStringLiteral(" JOIN "); break;
            }
        }
        out += sourceText(ref, scope);
        if (ref.on)
            out += QStringLiteral(" ON ") + expr(*ref.on, scope);
        if (!ref.usingColumns.empty()) {
            QStringList cols;
            for (const Ident& c : ref.usingColumns)
                cols << quoteIdent(c);
            out += QStringLiteral(" USING (") + cols.join(QStringLiteral(", ")) + u')';
        }
    }
    QStringList where;
    marksAllowed_ = true;
    for (size_t ci = 0; ci < conds.size(); ++ci)
        if (inWhere[ci])
            where << expr(**conds[ci], scope);
    marksAllowed_ = false;
    if (!where.isEmpty())
        out += QStringLiteral(" WHERE ") + logical(where, QStringLiteral("AND"));
    return out;
}

}  // namespace oraclesqlite::rewriter
