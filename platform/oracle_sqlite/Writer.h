#pragma once
// The writer of one statement's SQLite text. Each part of the job is a unit of
// its own, named in the comments below; this header is what they share: the
// types a value can have, the scopes names are resolved in, and the writer's
// state for one statement.
#include "Ast.h"
#include "FunctionCatalogue.h"
#include "Refusals.h"
#include "Rewriter.h"
#include "Schema.h"
#include "WithClause.h"
#include "platform/dataset/DatabaseError.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace oraclesqlite::rewriter {

using namespace ast;

// What Oracle knows of a value's type at parse time. Unknown: a routine's
// result, a column of a table the schema does not describe, NULL, a condition.
enum class Type { Unknown, Date, Number, Text };

// TypeRules.cpp: Oracle's names and declared types of the four types, and the
// texts Oracle reads as a NUMBER or as a DATE of the session format.
const char* typeName(Type t);
// Oracle refuses to mix a DATE and a NUMBER where one type is needed.
dataset::DatabaseError inconsistent(Type expected, Type got);
Type declaredType(const QString& declType);
const char* declOf(Type t);
// A text that Oracle reads as a number: the form TO_NUMBER accepts without a
// format, read by the same function as at run time.
bool isNumberText(const QString& text);
// A 'dd/mm/yyyy [hh24:mi[:ss]]' text as the stored date-time text, or empty
// when the session format does not read it: then it is converted at run time,
// by the same reader, which raises Oracle's error for it.
QString dmyToIso(const QString& text);
// Whether Oracle's function `name` (upper case) is an aggregate.
inline bool isAggregateName(const QString& name)
{
    const catalogue::OracleFunction* f = catalogue::oracleFunction(name);
    return f && f->kind == catalogue::Kind::Aggregate;
}

// Names and literals as SQLite text.
inline QString quoteIdent(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

inline QString quoteIdent(const Ident& id) { return quoteIdent(id.normalized()); }

inline QString quoteString(const QString& text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

inline QString dottedName(const std::vector<Ident>& parts)
{
    QStringList out;
    for (const Ident& p : parts)
        out << p.normalized();
    return out.join(u'.');
}

struct Source {
    QString key;     // name the block refers to it by (alias, else table name)
    QString schema;  // base tables only
    QString table;
    bool aliased = false;
    bool known = false;
    std::vector<ColumnDef> columns;

    // A quoted name matches its column with its case; an unquoted one (folded
    // to upper case) a column declared in any case, as SQLite files declare them.
    const ColumnDef* column(const QString& name, bool quoted = false) const
    {
        for (const ColumnDef& c : columns)
            if (quoted ? c.name == name : c.name.compare(name, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    }
};

struct Scope {
    std::vector<Source> sources;
    const Scope* parent = nullptr;
};

// Where a column reference points.
struct Resolved {
    enum Where { Here, Outer, Unknown, Ambiguous, Routine } where = Unknown;
    int source = -1;                  // index in the scope, when Here
    const ColumnDef* column = nullptr;  // when the definition is known
    bool known = false;                 // a qualified name: its table's columns are known
};

class Writer {
public:
    Writer(const SchemaInfo* schema, const BindTypes& binds) : schema_(schema), binds_(binds) {}
    // Rewriter.cpp: the statement, by kind.
    Translation statement(Statement& st);
    static QString alterSession(const Statement& st);

private:
    // NameResolution.cpp: the tables a block reads, what a column name points
    // at, the columns a query gives and the names Oracle gives them.
    Source sourceOf(const TableRef& ref, const Scope* parent);
    bool namedColumns(const Factored& f, std::vector<ColumnDef>& out);
    Scope scopeOf(std::vector<TableRef>& from, const Scope* parent);
    bool outputColumns(Query& q, const Scope* parent, std::vector<ColumnDef>& out);
    bool outputColumnsUncached(Query& q, const Scope* parent, std::vector<ColumnDef>& out);
    bool expandStar(const Expr& star, const Scope& scope, std::vector<std::pair<QString, ColumnDef>>& out);
    bool isRoutineName(const Expr& col, const Scope& scope) const;
    Resolved resolve(const Expr& col, const Scope& scope) const;
    QString outputName(const SelectItem& item, const Scope& scope) const;

    // TypeRules.cpp: the type of every expression and Oracle's implicit
    // conversions between types; which values may be long quotients.
    Type typeOf(const Expr& e, const Scope& scope) const;
    static Type additiveType(Type left, const QString& op, Type right);
    Type typeOfUncached(const Expr& e, const Scope& scope) const;
    Type caseResultType(const Expr& e, const Scope& scope) const;
    Type callType(const Expr& e, const Scope& scope) const;
    Type decodeResultType(const Expr& e, const Scope& scope) const;
    QString as(const Expr& e, Type target, const Scope& scope);
    static Type meetingType(Type a, Type b);
    void sameType(const std::vector<const Expr*>& values, const Scope& scope);
    bool mayBeLong(const Expr& e, const Scope& scope) const;
    bool computeMayBeLong(const Expr& e, const Scope& scope) const;
    Type additiveTypeBefore(const Expr& e, const Scope& scope) const;
    QString exact(const Expr& e, const QString& text, const Scope& scope) const;

    // OracleChecks.cpp: what Oracle refuses before a statement runs and
    // SQLite would accept (names, grouping, DISTINCT order, set operations).
    static bool allKnown(const Scope& scope);
    void checkName(const Expr& e, const Scope& scope) const;
    void checkNames(const SelectBlock& b, const Scope& scope) const;
    static bool isAggregate(const Expr& e);
    static bool hasAggregate(const Expr& e);
    bool sameExpr(const Expr& a, const Expr& b, const Scope& scope) const;
    void checkGrouped(const Expr& e, const SelectBlock& b, const Scope& scope) const;
    static bool namesSelectItem(const Expr& e, const SelectBlock& b);
    void checkGrouping(const SelectBlock& b, const Scope& scope, const std::vector<OrderItem>* order) const;
    void checkDistinctOrder(const SelectBlock& b, const Scope& scope, const std::vector<OrderItem>& order) const;
    std::optional<std::vector<Type>> termTypes(Query::Term& t, const Scope* parent);
    void checkSetOperation(Query& q, const Scope* parent);

    // Where a block stands: alone in its query, alone but under the query's
    // ORDER BY, or one term of UNION/INTERSECT/MINUS.
    enum class Place { Alone, Ordered, Compound };

    // QueryBlocks.cpp: queries, WITH, select lists, ORDER BY with Oracle's
    // NULL placement, GROUP BY and HAVING.
    QString query(Query& q, const Scope* parent);
    QString withClause(Query& q, NamedQueries::Entered& named);
    QString nullStandIn(const Expr& e, const Scope& scope) const;
    QString orderBy(std::vector<OrderItem>& items, const Scope& scope);
    QString block(SelectBlock& b, const Scope* parent, Scope* keepScope, Place place = Place::Alone,
                  std::vector<OrderItem>* orderColumn = nullptr);
    QString selectList(SelectBlock& b, const Scope& scope, std::vector<OrderItem>* orderColumn = nullptr);
    static void refuseSelectValue(const Expr& e);
    static std::vector<OrderItem> selectOrder(SelectBlock& b, std::vector<OrderItem>& order);
    static ExprPtr clone(const Expr& e);
    QString groupAndHaving(SelectBlock& b, const Scope& scope);
    QString plainBlock(SelectBlock& b, const Scope& scope, std::vector<OrderItem>* orderColumn = nullptr);
    QString sourceText(TableRef& ref, const Scope& scope);

    // RownumBlocks.cpp: a block that uses ROWNUM.
    static bool aggregatesRows(const Expr& e);
    const Query* orderedView(const SelectBlock& b, const Scope& scope);
    QString rownumBlock(SelectBlock& b, const Scope& scope, Place place, std::vector<OrderItem>* orderColumn);

    // OuterJoins.cpp: FROM and WHERE with (+) conditions as LEFT JOINs.
    struct MarkInfo {
        std::vector<const Expr*> marked;
        std::vector<const Expr*> plain;
        bool hasOr = false;
        bool hasSubquery = false;
    };
    static void conjuncts(ExprPtr& e, std::vector<ExprPtr*>& out);
    static void collect(const Expr& e, MarkInfo& info);
    static bool hasMark(const Expr& e);
    QString fromAndWhere(SelectBlock& b, const Scope& scope);
    QString columnText(const Expr& c) const { return dottedName(c.names); }

    // DataChanges.cpp: INSERT, UPDATE and DELETE, values stored as their
    // column's declared type holds them.
    QString tableName(const std::vector<Ident>& parts, int pos);
    Scope dmlScope(Statement& st);
    QString insert(Statement& st);
    template <typename ColumnAt>
    QString insertQuery(Statement& st, ColumnAt columnAt);
    static QString storedAs(const ColumnDef& col);
    static QString stored(const QString& value, const ColumnDef& col, const std::vector<Ident>& table);
    QString update(Statement& st);
    QString remove(Statement& st);

    // Comparisons.cpp: both sides of a comparison, IN and BETWEEN, converted
    // as Oracle converts them; CHAR values compared blank-padded.
    bool isComputed(const Expr& e, const Scope& scope) const;
    QString comparedSide(const Expr& e, const Expr& other, const Scope& scope);
    QString comparedValue(const Expr& e, const Expr& other, const Scope& scope);
    static QString literalComparison(const QString& op, const QString& a, const QString& b);
    int charLength(const Expr& e, const Scope& scope) const;
    QString padded(const Expr& a, const Expr& b, const Scope& scope) const;
    QString inList(const Expr& e, const Scope& scope);
    QString between(const Expr& e, const Scope& scope);

    // Expressions.cpp: expressions by kind, CASE, CAST, scalar subqueries.
    QString caseExpr(const Expr& e, const Scope& scope);
    QString args(const Expr& e, const Scope& scope, size_t from = 0);
    QString expr(const Expr& e, const Scope& scope);
    QString scalarSubquery(const Expr& e, const Scope& scope);
    static bool atMostOneRow(const Query& q);
    static QString logical(QStringList parts, const QString& op);
    QString castExpr(const Expr& e, const Scope& scope);

    // A long run of operands of one associative operator (AND, OR, ||) is
    // joined in groups of at most kGroup, then the groups the same way, so
    // SQLite's tree and parser stack grow with the logarithm of the run.
    template <typename Join>
    static QString grouped(QStringList parts, Join join)
    {
        while (parts.size() > kGroup) {
            QStringList groups;
            for (qsizetype i = 0; i < parts.size(); i += kGroup)
                groups << join(parts.mid(i, kGroup));
            parts = std::move(groups);
        }
        return join(parts);
    }

    // Arithmetic.cpp: chains of + - * / and ||, DATE arithmetic, exact decimals.
    // The text of a chain as it is built. A run of + and - steps is added
    // exactly in decimal by ORA_ADD (12 - 11.9 is 0.1, where the doubles give
    // 0.0999999999999996; 0.1 + 0.2 - 0.3 is 0), its terms passed flat, a
    // subtracted one negated; a run of * steps is multiplied exactly by ORA_MUL.
    // Both close once, when something wraps them or at the end.
    struct Accumulator {
        explicit Accumulator(QString t = {}, bool l = false) : text(std::move(t)), mayBeLong(l) {}
        QString text;
        bool mayBeLong = false;  // a quotient that may need more than 15 digits
        QStringList terms;       // the terms of a run of + and -
        QStringList factors;     // the factors of a run of *
        const QString& closed()
        {
            if (!factors.isEmpty()) {
                text = grouped(std::move(factors), [](const QStringList& g) {
                    return QStringLiteral("ORA_MUL(") + g.join(QStringLiteral(", ")) + u')';
                });
                factors.clear();
            }
            if (!terms.isEmpty()) {
                text = grouped(std::move(terms), [](const QStringList& g) {
                    return QStringLiteral("ORA_ADD(") + g.join(QStringLiteral(", ")) + u')';
                });
                terms.clear();
            }
            return text;
        }
    };
    static QString concatCall(QStringList parts);
    QString concatOperand(const QString& text, Type type) const;
    QString chainExpr(const Expr& e, const Scope& scope);
    void arithmetic(Accumulator& acc, Type lt, const QString& op, const Expr& r, Type rt, const Scope& scope);
    static bool isWideNumber(const Expr& e);
    static QString numberLiteral(const Expr& e);
    static const Expr* wideOperand(const Expr& e, bool& negative);
    QString operand(const Expr& e, const Scope& scope, bool negated = false);
    bool longOperand(const Expr& e, const Scope& scope) const;

    // FunctionCalls.cpp: Oracle's built-in functions, windows and routines of
    // the host database.
    QString routineCall(const Expr& e, const Scope& scope);
    static void argumentLimit(const Expr& e);
    void arity(const Expr& e, const QString& f, size_t min, size_t max);
    QString window(const Expr& e, const Scope& scope);
    QString callExpr(const Expr& e, const Scope& scope);
    QString listagg(const Expr& e, const Scope& scope);
    bool mayFail(const Expr& e, const Scope& scope) const;
    QString convertedArgs(const Expr& e, const catalogue::OracleFunction& f, const Scope& scope);
    QString extract(const Expr& e, const Scope& scope);
    static bool isTimestamp(const Expr& e);
    QString decode(const Expr& e, const Scope& scope);

    static constexpr qsizetype kGroup = 64;  // ORA_CONCAT takes up to 64 operands
    static constexpr size_t kMaxCallArgs = 127;
    const SchemaInfo* schema_;
    const BindTypes& binds_;
    mutable std::unordered_map<const Expr*, Type> types_;
    mutable std::unordered_map<const Expr*, bool> longs_;
    std::unordered_map<const Query*, std::pair<bool, std::vector<ColumnDef>>> columns_;
    bool marksAllowed_ = false;
    int derivedCount_ = 0;
    NamedQueries named_;
    QString rownum_;  // the SQLite text of the current block's ROWNUM; empty where it has none
    const Query* orderColumnFor_ = nullptr;  // the next query written adds ORA_ORDER
};

}  // namespace oraclesqlite::rewriter
