#pragma once
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// Syntax tree of the Oracle SQL the adapter understands.
namespace oraclesqlite::ast {

struct Ident {
    QString name;
    bool quoted = false;
    // Oracle folds unquoted names to upper case.
    QString normalized() const { return quoted ? name : name.toUpper(); }
};

struct Query;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;
using QueryPtr = std::unique_ptr<Query>;

struct OrderItem {
    ExprPtr expr;
    bool desc = false;
    enum Nulls { Default, First, Last } nulls = Default;
};

struct Window {
    std::vector<ExprPtr> partitionBy;
    std::vector<OrderItem> orderBy;
};

struct Expr {
    enum Kind {
        Number,      // text
        String,      // text
        Null,
        DateLiteral, // DATE 'yyyy-mm-dd' (text)
        Bind,        // text = name
        Column,      // names (qualifiers + column), outerMark
        Star,        // names = qualifiers (may be empty)
        Pseudo,      // SYSDATE, USER, ROWNUM, SYSTIMESTAMP, ... (text, upper case)
        Call,        // names = routine name parts; args; distinct; star; over; EXTRACT: text = field
        Unary,       // text = "+" / "-"; args[0]
        Binary,      // a comparison: text = operator; args[0], args[1]
        Chain,       // args[0] ops[0] args[1] ops[1] ... on one precedence level, left to right:
                     // "+"/"-"/"||", "*"/"/", "AND" or "OR" (a flat node, so length costs no depth)
        Not,         // args[0]
        IsNull,      // args[0]; negated
        InList,      // args[0] IN (args[1..]); negated
        InQuery,     // args[0] IN (query); negated
        Like,        // args[0] LIKE args[1] [ESCAPE args[2]]; negated
        Between,     // args[0] BETWEEN args[1] AND args[2]; negated
        Exists,      // query; negated
        Subquery,    // scalar (query)
        Case,        // hasOperand: args[0]; then when/then pairs; hasElse: last
        Paren,       // args[0]
        Row,         // (a, b, ...)
        Cast,        // args[0], text = target type as written
    };
    Kind kind = Null;
    QString text;
    std::vector<Ident> names;
    std::vector<ExprPtr> args;
    std::vector<QString> ops;  // Chain: the operator before args[i + 1]
    QueryPtr query;
    std::unique_ptr<Window> over;
    std::unique_ptr<Window> withinGroup;  // LISTAGG's WITHIN GROUP (ORDER BY ...)
    bool outerMark = false;
    bool negated = false;
    bool distinct = false;
    bool star = false;
    bool hasOperand = false;
    bool hasElse = false;
    int pos = 0;

    bool isChainOf(const char* op) const { return kind == Chain && ops.front() == QLatin1String(op); }
};

// Calls `f` on each argument of `e` and on each term of its OVER window (not
// on a subquery, nor on LISTAGG's WITHIN GROUP order).
template <class F>
void forEachArgumentAndWindowTerm(const Expr& e, F&& f)
{
    for (const ExprPtr& a : e.args)
        f(*a);
    if (!e.over)
        return;
    for (const ExprPtr& a : e.over->partitionBy)
        f(*a);
    for (const OrderItem& o : e.over->orderBy)
        f(*o.expr);
}

struct SelectItem {
    ExprPtr expr;
    std::optional<Ident> alias;
    QString oracleName;  // the name Oracle gives an unaliased expression
};

struct TableRef {
    enum JoinType { Comma, Inner, Left, Right, Full, Cross };
    JoinType join = Comma;  // how this item joins the items before it
    std::vector<Ident> table;  // schema parts + table name; empty for a derived table
    QueryPtr derived;
    std::optional<Ident> alias;
    ExprPtr on;
    std::vector<Ident> usingColumns;
    int pos = 0;
};

struct SelectBlock {
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<TableRef> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
};

// WITH name [(columns)] AS (query): a named query of the statement.
struct Factored {
    Ident name;
    std::vector<Ident> columns;
    QueryPtr query;
    int pos = 0;
};

// A query expression: select blocks joined by set operators, with an order,
// after the named queries of its WITH clause.
struct Query {
    std::vector<Factored> with;
    struct Term {
        QString op;  // "" for the first, then "UNION ALL", "UNION", "INTERSECT", "EXCEPT"
        std::unique_ptr<SelectBlock> block;
        QueryPtr nested;  // a parenthesised query used as a term
    };
    std::vector<Term> terms;
    std::vector<OrderItem> orderBy;
};

struct Assignment {
    Ident column;
    ExprPtr value;
};

struct Statement {
    enum Kind { Select, Insert, Update, Delete, Call, SetRole, AlterSession };
    Kind kind = Select;
    QueryPtr query;                 // Select; Insert ... SELECT
    std::vector<Ident> table;       // Insert, Update, Delete
    std::optional<Ident> alias;     // Update, Delete
    std::vector<Ident> columns;     // Insert
    std::vector<ExprPtr> values;    // Insert VALUES; Call: the routine calls
    std::vector<Assignment> sets;   // Update
    ExprPtr where;                  // Update, Delete
    QString role;                   // SetRole (normalised)
    QString password;               // SetRole
    QString setting, settingValue;  // AlterSession: SET setting = settingValue
};

}  // namespace oraclesqlite::ast
