// Name resolution: the tables a block reads (base tables, derived tables,
// named queries, DUAL), what a column name points at through the enclosing
// blocks, the columns a query gives and the names Oracle gives them.
#include "Writer.h"

namespace oraclesqlite::rewriter {

Source Writer::sourceOf(const TableRef& ref, const Scope* parent)
{
    Source s;
    if (ref.derived) {
        s.known = outputColumns(*ref.derived, parent, s.columns);
    } else {
        s.table = ref.table.back().normalized();
        if (ref.table.size() > 2)
            throw refusal(Refusal::TableNameParts, ref.pos, {dottedName(ref.table)});
        if (ref.table.size() == 2)
            s.schema = ref.table.front().normalized();
        if (const Factored* named = ref.table.size() == 1 ? named_.find(s.table, ref.pos) : nullptr) {
            s.known = namedColumns(*named, s.columns);
        } else if (s.schema.isEmpty() && s.table == u"DUAL") {
            s.known = true;
            s.columns.push_back(ColumnDef{QStringLiteral("DUMMY"), QStringLiteral("VARCHAR2(1)")});
        } else if (schema_) {
            if (auto cols = schema_->tableColumns(s.schema, s.table)) {
                s.known = true;
                s.columns = std::move(*cols);
            }
        }
        s.key = s.table;
    }
    if (ref.alias) {
        s.key = ref.alias->normalized();
        s.aliased = true;
    }
    return s;
}

// The columns of a named query: its own, renamed by its column list.
bool Writer::namedColumns(const Factored& f, std::vector<ColumnDef>& out)
{
    const bool known = outputColumns(*f.query, nullptr, out);
    if (f.columns.empty())
        return known;
    if (known && out.size() != f.columns.size())
        throw refusal(Refusal::WithColumnCount);
    out.resize(f.columns.size());
    for (size_t i = 0; i < f.columns.size(); ++i)
        out[i].name = f.columns[i].normalized();
    return true;
}

Scope Writer::scopeOf(std::vector<TableRef>& from, const Scope* parent)
{
    Scope scope;
    scope.parent = parent;
    for (TableRef& ref : from) {
        if (ref.derived && !ref.alias)
            ref.alias = Ident{QStringLiteral("ORA_DT%1").arg(++derivedCount_), true};
        scope.sources.push_back(sourceOf(ref, parent));
    }
    return scope;
}

// Output column names (and types) of a query, as its first block names them.
// Worked out once per query: a derived table's columns are asked for by
// every block around it, and nesting must not make that quadratic.
bool Writer::outputColumns(Query& q, const Scope* parent, std::vector<ColumnDef>& out)
{
    auto it = columns_.find(&q);
    if (it == columns_.end()) {
        std::vector<ColumnDef> cols;
        const bool known = outputColumnsUncached(q, parent, cols);
        it = columns_.emplace(&q, std::make_pair(known, std::move(cols))).first;
    }
    out.insert(out.end(), it->second.second.begin(), it->second.second.end());
    return it->second.first;
}

bool Writer::outputColumnsUncached(Query& q, const Scope* parent, std::vector<ColumnDef>& out)
{
    NamedQueries::Entered named(named_, q, true);
    Query::Term& first = q.terms.front();
    if (first.nested)
        return outputColumns(*first.nested, parent, out);
    SelectBlock& b = *first.block;
    Scope scope = scopeOf(b.from, parent);
    for (SelectItem& item : b.items) {
        if (item.expr->kind == Expr::Star) {
            std::vector<std::pair<QString, ColumnDef>> cols;
            if (!expandStar(*item.expr, scope, cols))
                return false;
            for (auto& c : cols)
                out.push_back(c.second);
            continue;
        }
        ColumnDef c;
        c.name = outputName(item, scope);
        c.declType = QLatin1String(declOf(typeOf(*item.expr, scope)));
        if (item.expr->kind == Expr::Column) {
            const Resolved r = resolve(*item.expr, scope);
            if (r.column)
                c.declType = r.column->declType;
        }
        out.push_back(c);
    }
    return true;
}

bool Writer::expandStar(const Expr& star, const Scope& scope, std::vector<std::pair<QString, ColumnDef>>& out)
{
    for (const Source& s : scope.sources) {
        if (!star.names.empty()) {
            const QString q = star.names.back().normalized();
            if (s.key != q || (star.names.size() == 2 && s.schema != star.names.front().normalized()))
                continue;
        }
        if (!s.known)
            return false;
        for (const ColumnDef& c : s.columns)
            out.emplace_back(s.key, c);
    }
    return !out.empty();
}

bool Writer::isRoutineName(const Expr& col, const Scope& scope) const
{
    const Resolved r = resolve(col, scope);
    return r.where == Resolved::Routine;
}

Resolved Writer::resolve(const Expr& col, const Scope& scope) const
{
    Resolved r;
    const auto& n = col.names;
    if (n.size() == 1) {
        const QString name = n[0].normalized();
        const bool quoted = n[0].quoted;
        for (const Scope* sc = &scope; sc; sc = sc->parent) {
            int found = -1, count = 0;
            bool unknown = false;
            for (size_t i = 0; i < sc->sources.size(); ++i) {
                const Source& s = sc->sources[i];
                if (!s.known)
                    unknown = true;
                else if (s.column(name, quoted)) {
                    if (count++ == 0)
                        found = int(i);
                }
            }
            if (count > 0) {
                r.where = count > 1 ? Resolved::Ambiguous : (sc == &scope ? Resolved::Here : Resolved::Outer);
                r.source = sc == &scope ? found : -1;
                r.column = sc->sources[size_t(found)].column(name, quoted);
                return r;
            }
            if (unknown) {
                r.where = sc == &scope ? Resolved::Unknown : Resolved::Outer;
                return r;
            }
        }
        return r;  // Unknown: the database will report it
    }
    const QString qualifier = n[n.size() - 2].normalized();
    const QString name = n.back().normalized();
    const QString schemaPart = n.size() == 3 ? n[0].normalized() : QString();
    if (n.size() > 3) {
        r.where = Resolved::Routine;
        return r;
    }
    for (const Scope* sc = &scope; sc; sc = sc->parent) {
        for (size_t i = 0; i < sc->sources.size(); ++i) {
            const Source& s = sc->sources[i];
            if (s.key != qualifier)
                continue;
            if (n.size() == 3 && (s.aliased || s.schema != schemaPart))
                continue;
            r.where = sc == &scope ? Resolved::Here : Resolved::Outer;
            r.source = sc == &scope ? int(i) : -1;
            r.column = s.column(name, n.back().quoted);
            r.known = s.known;
            return r;
        }
    }
    // Not a table of any enclosing block: a three-part name is always a
    // routine; a two-part one when its first part is a schema.
    // The schemas are the ones the connection has: the translator knows no names of its own.
    if (n.size() == 3 || (schema_ && schema_->isSchema(qualifier)))
        r.where = Resolved::Routine;
    return r;
}

QString Writer::outputName(const SelectItem& item, const Scope& scope) const
{
    if (item.alias)
        return item.alias->normalized();
    if (item.expr->kind == Expr::Column && !isRoutineName(*item.expr, scope))
        return item.expr->names.back().normalized();
    if (item.expr->kind == Expr::Pseudo)
        return item.expr->text;
    return item.oracleName;
}

}  // namespace oraclesqlite::rewriter
