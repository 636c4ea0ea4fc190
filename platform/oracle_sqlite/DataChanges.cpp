// INSERT, UPDATE and DELETE: each value stored as its column's declared type
// holds it.
#include "Writer.h"

#include <QRegularExpression>
#include <QSet>

namespace oraclesqlite::rewriter {

// Quotes a one-part or two-part table name (table, or schema.table). Three or more parts are
// refused with the dotted name.
QString Writer::tableName(const std::vector<Ident>& parts, int pos)
{
    if (parts.size() > 2)
        throw refusal(Refusal::TableNameParts, pos, {dottedName(parts)});
    QStringList q;
    for (const Ident& p : parts)
        q << quoteIdent(p);
    return q.join(u'.');
}

// The scope's only source is the target table, under its alias when there is one, so column
// references in values and WHERE resolve against that table.
Scope Writer::dmlScope(Statement& st)
{
    TableRef ref;
    ref.table = st.table;
    ref.alias = st.alias;
    Scope scope;
    scope.sources.push_back(sourceOf(ref, nullptr));
    return scope;
}

QString Writer::insert(Statement& st)
{
    Scope scope = dmlScope(st);
    QString out = QStringLiteral("INSERT INTO ") + tableName(st.table, 0);
    if (!st.columns.empty()) {
        QStringList cols;
        for (const Ident& c : st.columns)
            cols << quoteIdent(c);
        out += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + u')';
    }
    const Source& target = scope.sources.front();
    // Maps the i-th value to its column: by the written column list when there is one, else by the
    // table's column order. It returns nullptr for a surplus value or an unknown name, and that
    // value is then written unconverted.
    auto columnAt = [&](size_t i) -> const ColumnDef* {
        if (i < st.columns.size())
            return target.column(st.columns[i].normalized(), st.columns[i].quoted);
        if (st.columns.empty() && i < target.columns.size())
            return &target.columns[i];
        return nullptr;
    };
    if (st.query)
        return out + u' ' + insertQuery(st, columnAt);
    QStringList vals;
    for (size_t i = 0; i < st.values.size(); ++i) {
        Expr& v = *st.values[i];
        const ColumnDef* col = columnAt(i);
        // A value with a known column is converted to the column's declared type by as, then
        // wrapped by stored so that the column's length, precision or date rules apply.
        vals << (col ? stored(as(v, declaredType(col->declType), scope), *col, st.table) : expr(v, scope));
    }
    return out + QStringLiteral(" VALUES (") + vals.join(QStringLiteral(", ")) + u')';
}

// INSERT ... SELECT: each selected value goes into its column's type, so
// the query is read through a derived table whose columns are stored one
// by one.
template <typename ColumnAt>
QString Writer::insertQuery(Statement& st, ColumnAt columnAt)
{
    std::vector<ColumnDef> cols;
    const bool known = outputColumns(*st.query, nullptr, cols);
    const QString inner = query(*st.query, nullptr);
    bool typed = false;
    for (size_t i = 0; i < cols.size(); ++i)
        typed = typed || (columnAt(i) && !storedAs(*columnAt(i)).isEmpty());
    // When no target column asks for a wrapper, the query is emitted unchanged, with no derived
    // table.
    if (!typed)
        return inner;
    // The wrapped items read the derived table's columns by name, so the names must be known and
    // unique ignoring case. For example, SELECT a, A would make two items read one column, so it
    // is refused.
    QSet<QString> names;
    for (const ColumnDef& c : cols)
        names.insert(c.name.toUpper());
    if (!known || names.size() != qsizetype(cols.size()))
        throw refusal(Refusal::TypedInsertSelectNames, 0);
    QStringList items;
    for (size_t i = 0; i < cols.size(); ++i) {
        // ORA_INS is the alias the derived table gets in the return below.
        const QString value = QStringLiteral("\"ORA_INS\".") + quoteIdent(cols[i].name);
        const ColumnDef* col = columnAt(i);
        items << (col ? stored(value, *col, st.table) : value);
    }
    return QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + inner + QStringLiteral(") AS \"ORA_INS\"");
}

// The wrapper that makes a value what its column's declared type holds,
// as Oracle stores it; empty when the type asks for nothing.
//   VARCHAR2(n), CHAR(n): ORA-12899 past n bytes (or characters, n CHAR); CHAR blank-padded.
//   NUMBER(p[, s]): rounded to s decimals, ORA-01438 past p digits.
//   DATE: a valid date (ORA-01839, ORA-01847, ... otherwise).
QString Writer::storedAs(const ColumnDef& col)
{
    static const QRegularExpression text(QStringLiteral(R"(^\s*(N?VARCHAR2?|N?CHAR|CHARACTER)\s*(?:\(\s*(\d+)\s*(BYTE|CHAR)?\s*\))?\s*$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression number(QStringLiteral(R"(^\s*(?:NUMBER|NUMERIC|DECIMAL)\s*\(\s*(\d+)\s*(?:,\s*(-?\d+)\s*)?\)\s*$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // A type without VARCHAR counts as CHAR and always gets a wrapper, with length 1 when none is
    // written. A VARCHAR2 without a length needs no wrapper.
    if (const auto m = text.match(col.declType); m.hasMatch()) {
        const bool isChar = !m.captured(1).contains(QLatin1String("VARCHAR"), Qt::CaseInsensitive);
        if (m.captured(2).isEmpty() && !isChar)
            return {};
        // The template stays open after its fourth argument, and stored appends the quoted name
        // and the closing parenthesis. For example, VARCHAR2(10 CHAR) gives "ORA_STORE_TEXT(%1,
        // 10, 0, 1, ".
        return QStringLiteral("ORA_STORE_TEXT(%1, ") + (m.captured(2).isEmpty() ? QStringLiteral("1") : m.captured(2))
            + (isChar ? QStringLiteral(", 1, ") : QStringLiteral(", 0, "))
            + (m.captured(3).compare(QLatin1String("CHAR"), Qt::CaseInsensitive) == 0 ? QStringLiteral("1, ") : QStringLiteral("0, "));
    }
    // A missing scale means 0, so NUMBER(5,2) gives ORA_CAST_NUMBER(ORA_TO_NUMBER(%1), 5, 2) and
    // NUMBER(5) gives scale 0. A bare NUMBER without parentheses does not match and gets no
    // wrapper from this branch.
    if (const auto m = number.match(col.declType); m.hasMatch())
        return QStringLiteral("ORA_CAST_NUMBER(ORA_TO_NUMBER(%1), ") + m.captured(1) + QStringLiteral(", ")
            + (m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2)) + u')';
    if (declaredType(col.declType) == Type::Date)
        return QStringLiteral("ORA_STORE_DATE(%1)");
    return {};
}

QString Writer::stored(const QString& value, const ColumnDef& col, const std::vector<Ident>& table)
{
    const QString wrapper = storedAs(col);
    if (wrapper.isEmpty())
        return value;
    // The number and date templates are complete after substitution. Only the text one also takes
    // the quoted table and column name, passed as a string literal.
    if (!wrapper.startsWith(QLatin1String("ORA_STORE_TEXT")))
        return wrapper.arg(value);
    QStringList name;
    for (const Ident& p : table)
        name << quoteIdent(p);
    name << quoteIdent(col.name);
    return wrapper.arg(value) + quoteString(name.join(u'.')) + u')';
}

QString Writer::update(Statement& st)
{
    Scope scope = dmlScope(st);
    QString out = QStringLiteral("UPDATE ") + tableName(st.table, 0);
    // The alias is written with AS, so WHERE references through the alias resolve in SQLite too.
    if (st.alias)
        out += QStringLiteral(" AS ") + quoteIdent(*st.alias);
    QStringList sets;
    const Source& target = scope.sources.front();
    for (Assignment& a : st.sets) {
        const ColumnDef* col = target.column(a.column.normalized(), a.column.quoted);
        sets << quoteIdent(a.column) + QStringLiteral(" = ")
                + (col ? stored(as(*a.value, declaredType(col->declType), scope), *col, st.table) : expr(*a.value, scope));
    }
    out += QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
    if (st.where) {
        // Raised only while the WHERE is written, so expr accepts outer-join marks there and
        // nowhere else in the statement. DELETE below does the same.
        marksAllowed_ = true;
        out += QStringLiteral(" WHERE ") + expr(*st.where, scope);
        marksAllowed_ = false;
    }
    return out;
}

QString Writer::remove(Statement& st)
{
    Scope scope = dmlScope(st);
    QString out = QStringLiteral("DELETE FROM ") + tableName(st.table, 0);
    if (st.alias)
        out += QStringLiteral(" AS ") + quoteIdent(*st.alias);
    if (st.where) {
        marksAllowed_ = true;
        out += QStringLiteral(" WHERE ") + expr(*st.where, scope);
        marksAllowed_ = false;
    }
    return out;
}

}  // namespace oraclesqlite::rewriter
