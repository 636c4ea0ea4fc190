/*
 * Parses the text of one SQL statement into the `ast::Statement` tree. `parseStatement` first
 * tries to read SET ROLE straight from the raw text; any other statement is tokenized once, and a
 * recursive-descent `Parser` walks the token vector with one cursor, `pos_`. A statement goes
 * through `statement()`; queries go through query → term → select → fromList/tableRef; expressions
 * go down one precedence level at a time: expr (OR) → andExpr → notExpr → predicate → additive →
 * multiplicative → unary → primary. Unsupported Oracle constructs throw a `refusal` carrying the
 * source position, and syntax errors go through `fail`, which names the token at the cursor.
 * `depth_` and the size limits below bound recursion and node counts.
 */
#include "Parser.h"

#include "Tokenizer.h"
#include "OracleLimits.h"
#include "Refusals.h"

#include <QSet>

namespace oraclesqlite {

using namespace ast;

namespace {

// Bounds the nesting counted in `depth_` by DepthGuard (in query, expr, notExpr and unary) and the
// run of opening parentheses isQueryStart looks through; going past it is a syntax failure.
constexpr int kMaxDepth = 200;
// SQLite bounds an expression tree at 1,000 levels; each + - * / step is one.
constexpr int kMaxArithmeticChain = 500;
// Oracle's own limits (ORA-01795, ORA-01792) and SQLite's on compound SELECTs.
constexpr int kMaxInList = 1000;
// Checked in select before each item is added, so a block keeps at most 1,000 items and the
// 1,001st is refused.
constexpr int kMaxSelectItems = 1000;
// query checks this before reading each term after a set operator, so a query has at most 500
// terms (499 operators).
constexpr int kMaxSetTerms = 500;

// Upper-case words that optionalAlias will not take as a bare alias, so in "FROM t WHERE ..."
// WHERE is not read as t's alias. primary also refuses them as the start of an expression. It is a
// function-local static, built on the first call.
const QSet<QString>& reservedWords()
{
    static const QSet<QString> words = {
        "SELECT", "FROM", "WHERE", "GROUP", "HAVING", "ORDER", "UNION", "INTERSECT", "MINUS", "EXCEPT",
        "ON", "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL", "USING", "AND", "OR", "NOT",
        "CONNECT", "START", "WHEN", "THEN", "ELSE", "END", "AS", "IS", "IN", "LIKE", "BETWEEN", "SET",
        "VALUES", "INTO", "BY", "ASC", "DESC", "NULLS", "FOR", "WITH", "OUTER", "PARTITION", "SAMPLE",
        "MODEL", "PIVOT", "UNPIVOT", "FETCH", "OFFSET", "LIMIT", "WINDOW", "RETURNING", "RETURN", "LOG",
        "ESCAPE", "OVER", "KEEP", "WITHIN", "DISTINCT", "UNIQUE", "ALL", "ANY", "SOME", "PRIOR", "NULL"};
    return words;
}

class Parser {
public:
    // The whole text is tokenized up front. peek clamps to the last token, so the parser expects
    // tokens_ to end with an End token that repeated reads keep returning.
    explicit Parser(const QString& sql) : tokens_(tokenize(sql)) {}

    Statement statement()
    {
        Statement st;
        // A statement starting with SELECT, WITH or '(' is a query; the same test picks a query
        // source for INSERT below.
        if (peek().isWord("SELECT") || peek().isSymbol("(") || peek().isWord("WITH")) {
            st.kind = Statement::Select;
            st.query = query();
        } else if (accept("INSERT")) {
            st.kind = Statement::Insert;
            expectWord("INTO");
            st.table = nameChain("nome de tabela");
            // A '(' that does not lead to SELECT/WITH is a column list, so in INSERT INTO t
            // (SELECT ...) the parenthesis is left for query().
            if (peek().isSymbol("(") && !isQueryStart(1)) {
                next();
                do
                    st.columns.push_back(ident("nome de coluna"));
                while (acceptSymbol(","));
                expectSymbol(")");
            }
            if (accept("VALUES")) {
                expectSymbol("(");
                do
                    st.values.push_back(expr());
                while (acceptSymbol(","));
                expectSymbol(")");
            } else if (peek().isWord("SELECT") || peek().isSymbol("(") || peek().isWord("WITH")) {
                st.query = query();
            } else {
                fail(QStringLiteral("INSERT sem VALUES nem SELECT"));
            }
        } else if (accept("UPDATE")) {
            st.kind = Statement::Update;
            st.table = nameChain("nome de tabela");
            st.alias = optionalAlias(false);
            expectWord("SET");
            do {
                Assignment a;
                // The target may be qualified (t.col), but only its last part is kept as the
                // column.
                std::vector<Ident> col = nameChain("nome de coluna");
                a.column = col.back();
                expectSymbol("=");
                a.value = expr();
                st.sets.push_back(std::move(a));
            } while (acceptSymbol(","));
            if (accept("WHERE"))
                st.where = expr();
        } else if (accept("DELETE")) {
            st.kind = Statement::Delete;
            // DELETE accepts FROM as optional.
            accept("FROM");
            st.table = nameChain("nome de tabela");
            st.alias = optionalAlias(false);
            if (accept("WHERE"))
                st.where = expr();
        } else if (accept("BEGIN")) {
            st.kind = Statement::Call;
            while (!peek().isWord("END")) {
                if (accept("NULL")) {
                    expectSymbol(";");
                    continue;
                }
                const Token& start = peek();
                if (start.kind != Token::Word && start.kind != Token::QuotedName)
                    fail(QStringLiteral("comando PL/SQL diferente de chamada de rotina"));
                auto call = std::make_unique<Expr>();
                call->kind = Expr::Call;
                call->pos = start.pos;
                call->names = nameChain("nome de rotina");
                // A call with no parentheses and one with empty parentheses both give a Call with
                // no arguments.
                if (acceptSymbol("(")) {
                    if (!acceptSymbol(")")) {
                        do
                            call->args.push_back(expr());
                        while (acceptSymbol(","));
                        expectSymbol(")");
                    }
                }
                if (!peek().isSymbol(";"))
                    fail(QStringLiteral("comando PL/SQL diferente de chamada de rotina"));
                next();
                st.values.push_back(std::move(call));
            }
            expectWord("END");
            // The ';' after END is optional.
            acceptSymbol(";");
        } else if (accept("ALTER")) {
            alterSession(st);
        } else {
            // The message names the first token, or says the text was empty when only End is left.
            fail(QStringLiteral("comando '%1'").arg(peek().kind == Token::End ? QStringLiteral("vazio") : peek().text));
        }
        // Any token left after a complete statement is an error, so one text holds exactly one
        // statement.
        if (peek().kind != Token::End)
            fail(QStringLiteral("texto após o fim do comando ('%1')").arg(peek().text));
        return st;
    }

private:
    // ALTER SESSION SET name = value: the value a word or a quoted text.
    void alterSession(Statement& st)
    {
        expectWord("SESSION");
        expectWord("SET");
        st.kind = Statement::AlterSession;
        // The parameter name is upper-cased; the value is kept as the token's text, unchanged, and
        // must be one word, quoted name or string.
        st.setting = ident("parâmetro de sessão").name.toUpper();
        expectSymbol("=");
        const Token& v = next();
        if (v.kind != Token::Word && v.kind != Token::String && v.kind != Token::QuotedName)
            fail(QStringLiteral("valor de %1").arg(st.setting));
        st.settingValue = v.text;
    }

private:
    // ---- token helpers -------------------------------------------------
    const Token& peek(int ahead = 0) const
    {
        // Clamps the look-ahead to the last token, so peek(2) near the end returns End instead of
        // reading past the vector.
        const size_t k = std::min(pos_ + size_t(ahead), tokens_.size() - 1);
        return tokens_[k];
    }
    const Token& next()
    {
        // Returns the current token and moves forward unless it is already the last one, so
        // reading at End keeps returning End.
        const Token& t = tokens_[pos_];
        if (pos_ + 1 < tokens_.size())
            ++pos_;
        return t;
    }
    bool accept(const char* word)
    {
        if (!peek().isWord(word))
            return false;
        next();
        return true;
    }
    bool acceptSymbol(const char* s)
    {
        if (!peek().isSymbol(s))
            return false;
        next();
        return true;
    }
    void expectWord(const char* word)
    {
        if (!accept(word))
            fail(QStringLiteral("esperado %1").arg(QLatin1String(word)));
    }
    void expectSymbol(const char* s)
    {
        if (!acceptSymbol(s))
            fail(QStringLiteral("esperado '%1'").arg(QLatin1String(s)));
    }
    // Reports the token at the cursor, or "end of text" at End, as a Syntax refusal. Being
    // [[noreturn]] lets callers such as ident end without a return.
    [[noreturn]] void fail(const QString& what) const
    {
        const Token& t = peek();
        QString near = t.kind == Token::End ? QStringLiteral("fim do texto") : QStringLiteral("'%1'").arg(t.text);
        throw refusal(Refusal::Syntax, t.pos, {what, near});
    }
    [[noreturn]] void refuse(Refusal r, int position, const QStringList& details = {}) const { throw refusal(r, position, details); }

    // RAII counter: the constructor raises depth_ and fails past kMaxDepth; the destructor lowers
    // it again, including when an exception unwinds through the guarded call.
    struct DepthGuard {
        explicit DepthGuard(Parser& p) : p_(p)
        {
            if (++p_.depth_ > kMaxDepth)
                p_.fail(QStringLiteral("expressão aninhada demais"));
        }
        ~DepthGuard() { --p_.depth_; }
        Parser& p_;
    };

    // Looks, without consuming, past any run of '(' that starts `ahead` tokens on, and checks
    // whether SELECT or WITH follows. With the cursor on "((SELECT", isQueryStart(0) is true.
    bool isQueryStart(int ahead) const
    {
        int k = ahead;
        while (peek(k).isSymbol("(")) {
            if (++k - ahead > kMaxDepth)
                fail(QStringLiteral("expressão aninhada demais"));
        }
        return peek(k).isWord("SELECT") || peek(k).isWord("WITH");
    }

    // A Word gives an unquoted Ident and a QuotedName a quoted one; anything else fails, naming
    // `what` as the expected item.
    Ident ident(const char* what)
    {
        const Token& t = peek();
        if (t.kind == Token::Word) {
            next();
            return Ident{t.text, false};
        }
        if (t.kind == Token::QuotedName) {
            next();
            return Ident{t.text, true};
        }
        fail(QStringLiteral("esperado %1").arg(QLatin1String(what)));
    }

    // Reads a dotted name such as schema.table. A '.' is consumed only when a name follows it, so
    // a trailing dot is left in place. An '@' after the name is refused as a database link.
    std::vector<Ident> nameChain(const char* what)
    {
        std::vector<Ident> parts;
        parts.push_back(ident(what));
        while (peek().isSymbol(".") && (peek(1).kind == Token::Word || peek(1).kind == Token::QuotedName)) {
            next();
            parts.push_back(ident(what));
        }
        if (peek().isSymbol("@"))
            refuse(Refusal::DatabaseLink, peek().pos);
        return parts;
    }

    // With allowAs (select items), AS forces an alias. Table, UPDATE and DELETE aliases pass
    // false, which leaves AS in place so tableRef can refuse it. A bare word counts as an alias
    // unless it is reserved; a quoted name always does.
    std::optional<Ident> optionalAlias(bool allowAs)
    {
        if (allowAs && accept("AS"))
            return ident("apelido");
        const Token& t = peek();
        if (t.kind == Token::QuotedName || (t.kind == Token::Word && !reservedWords().contains(t.text.toUpper())))
            return ident("apelido");
        return std::nullopt;
    }

    // ---- queries -------------------------------------------------------
    QueryPtr query()
    {
        DepthGuard guard(*this);
        auto q = std::make_unique<Query>();
        // WITH applies to the whole query, before its first term.
        if (accept("WITH"))
            withClause(*q);
        q->terms.push_back(term(QString()));
        for (;;) {
            QString op;
            if (accept("UNION"))
                op = accept("ALL") ? QStringLiteral("UNION ALL") : QStringLiteral("UNION");
            else if (accept("INTERSECT"))
                op = QStringLiteral("INTERSECT");
            else if (accept("MINUS") || accept("EXCEPT"))
                op = QStringLiteral("EXCEPT");
            else
                break;
            if (q->terms.size() >= size_t(kMaxSetTerms))
                refuse(Refusal::TooManySetTerms, peek().pos, {QString::number(kMaxSetTerms)});
            q->terms.push_back(term(op));
        }
        // ORDER BY belongs to the whole compound query, after its last term; FOR UPDATE and
        // FETCH/OFFSET after it are refused.
        if (accept("ORDER")) {
            expectWord("BY");
            q->orderBy = orderItems();
        }
        if (peek().isWord("FOR"))
            refuse(Refusal::ForUpdate, peek().pos);
        if (peek().isWord("FETCH") || peek().isWord("OFFSET"))
            refuse(Refusal::FetchOffset, peek().pos);
        return q;
    }

    void withClause(Query& q)
    {
        // WITH FUNCTION and WITH PROCEDURE are refused before any factored query is read.
        if (peek().isWord("FUNCTION") || peek().isWord("PROCEDURE"))
            refuse(Refusal::WithPlsql, peek().pos, {peek().text.toUpper()});
        do {
            Factored f;
            f.pos = peek().pos;
            f.name = ident("nome da consulta do WITH");
            if (acceptSymbol("(")) {
                do
                    f.columns.push_back(ident("nome de coluna"));
                while (acceptSymbol(","));
                expectSymbol(")");
            }
            expectWord("AS");
            expectSymbol("(");
            f.query = query();
            expectSymbol(")");
            // SEARCH or CYCLE after a factored query (recursive WITH) is refused.
            if (peek().isWord("SEARCH") || peek().isWord("CYCLE"))
                refuse(Refusal::RecursiveWith, peek().pos, {peek().text.toUpper()});
            q.with.push_back(std::move(f));
        } while (acceptSymbol(","));
    }

    Query::Term term(const QString& op)
    {
        Query::Term t;
        t.op = op;
        // A parenthesised term is read as a full nested query, so it may carry its own WITH and
        // ORDER BY.
        if (acceptSymbol("(")) {
            t.nested = query();
            expectSymbol(")");
        } else {
            t.block = select();
        }
        return t;
    }

    std::vector<OrderItem> orderItems()
    {
        std::vector<OrderItem> items;
        do {
            OrderItem it;
            it.expr = expr();
            // DESC sets desc; ASC is read and ignored, since ascending is the default. NULLS must
            // be followed by FIRST or LAST.
            if (accept("DESC"))
                it.desc = true;
            else
                accept("ASC");
            if (accept("NULLS")) {
                if (accept("FIRST"))
                    it.nulls = OrderItem::First;
                else if (accept("LAST"))
                    it.nulls = OrderItem::Last;
                else
                    fail(QStringLiteral("esperado FIRST ou LAST"));
            }
            items.push_back(std::move(it));
        } while (acceptSymbol(","));
        return items;
    }

    std::unique_ptr<SelectBlock> select()
    {
        expectWord("SELECT");
        auto b = std::make_unique<SelectBlock>();
        // DISTINCT and UNIQUE both set distinct; ALL is read and ignored.
        if (accept("DISTINCT") || accept("UNIQUE"))
            b->distinct = true;
        else
            accept("ALL");
        do {
            if (b->items.size() >= size_t(kMaxSelectItems))
                throw refusal(Refusal::TooManyColumns);
            b->items.push_back(selectItem());
        } while (acceptSymbol(","));
        // SELECT ... INTO is refused before FROM is required.
        if (peek().isWord("INTO"))
            refuse(Refusal::SelectInto, peek().pos);
        expectWord("FROM");
        fromList(*b);
        if (accept("WHERE"))
            b->where = expr();
        // The clauses are read in a fixed order: WHERE, then GROUP BY, then HAVING. CONNECT
        // BY/START WITH after WHERE is refused, and a clause out of this order is left unread and
        // fails later.
        if (peek().isWord("CONNECT") || peek().isWord("START"))
            refuse(Refusal::Hierarchical, peek().pos);
        if (accept("GROUP")) {
            expectWord("BY");
            // ROLLUP, CUBE and GROUPING SETS are refused right after GROUP BY.
            if (peek().isWord("ROLLUP") || peek().isWord("CUBE") || peek().isWord("GROUPING"))
                refuse(Refusal::GroupingExtension, peek().pos, {peek().text.toUpper()});
            do
                b->groupBy.push_back(expr());
            while (acceptSymbol(","));
        }
        if (accept("HAVING"))
            b->having = expr();
        if (peek().isWord("MODEL"))
            refuse(Refusal::ModelClause, peek().pos);
        return b;
    }

    SelectItem selectItem()
    {
        SelectItem item;
        // Keeps the index of the item's first token so oracleName can rebuild its text from the
        // tokens the expression used, before the alias is read.
        const size_t start = pos_;
        // A bare '*' stands alone: it takes no alias and no Oracle name.
        if (peek().isSymbol("*")) {
            auto star = std::make_unique<Expr>();
            star->kind = Expr::Star;
            star->pos = next().pos;
            item.expr = std::move(star);
            return item;
        }
        item.expr = expr();
        item.oracleName = oracleName(start, pos_);
        item.alias = optionalAlias(true);
        return item;
    }

    // Oracle names an unaliased expression column after its text, upper-cased
    // outside quotes and without blanks.
    QString oracleName(size_t from, size_t to) const
    {
        QString name;
        for (size_t k = from; k < to; ++k) {
            const Token& t = tokens_[k];
            switch (t.kind) {
            case Token::Word: name += t.text.toUpper(); break;
            case Token::QuotedName: name += t.text; break;
            case Token::String: name += u'\'' + QString(t.text).replace(u'\'', QStringLiteral("''")) + u'\''; break;
            case Token::Bind: name += u':' + t.text.toUpper(); break;
            default: name += t.text; break;
            }
        }
        return name.left(30);
    }

    void fromList(SelectBlock& b)
    {
        // The first table and every table after a comma get the Comma join type;
        // Writer::fromAndWhere adds (+) joins only to Comma tables.
        b.from.push_back(tableRef(TableRef::Comma));
        for (;;) {
            if (acceptSymbol(",")) {
                b.from.push_back(tableRef(TableRef::Comma));
                continue;
            }
            // Every branch that reaches tableRef below has set jt; the others refuse or leave the
            // loop.
            TableRef::JoinType jt;
            const int at = peek().pos;
            if (accept("NATURAL"))
                refuse(Refusal::NaturalJoin, at);
            if (accept("JOIN"))
                jt = TableRef::Inner;
            else if (accept("INNER")) {
                expectWord("JOIN");
                jt = TableRef::Inner;
            } else if (accept("LEFT")) {
                accept("OUTER");
                expectWord("JOIN");
                jt = TableRef::Left;
            } else if (accept("RIGHT")) {
                accept("OUTER");
                expectWord("JOIN");
                jt = TableRef::Right;
            } else if (accept("FULL")) {
                accept("OUTER");
                expectWord("JOIN");
                jt = TableRef::Full;
            } else if (accept("CROSS")) {
                if (peek().isWord("APPLY"))
                    refuse(Refusal::CrossApply, at);
                expectWord("JOIN");
                jt = TableRef::Cross;
            } else if (peek().isWord("OUTER") && peek(1).isWord("APPLY")) {
                refuse(Refusal::OuterApply, at);
            } else {
                // The list ends at the first token that is neither a comma nor a join word.
                break;
            }
            TableRef ref = tableRef(jt);
            // Every join except CROSS must have ON or USING; a CROSS JOIN takes neither.
            if (jt != TableRef::Cross) {
                if (accept("ON")) {
                    ref.on = expr();
                } else if (accept("USING")) {
                    expectSymbol("(");
                    do
                        ref.usingColumns.push_back(ident("nome de coluna"));
                    while (acceptSymbol(","));
                    expectSymbol(")");
                } else {
                    fail(QStringLiteral("JOIN sem ON nem USING"));
                }
            }
            b.from.push_back(std::move(ref));
        }
    }

    TableRef tableRef(TableRef::JoinType jt)
    {
        TableRef ref;
        ref.join = jt;
        ref.pos = peek().pos;
        // A parenthesis in FROM must open a query (a derived table); a parenthesised join is
        // refused.
        if (peek().isSymbol("(")) {
            if (!isQueryStart(1))
                refuse(Refusal::ParenthesisedJoin, peek().pos);
            next();
            ref.derived = query();
            expectSymbol(")");
        } else if (peek().isWord("TABLE") && peek(1).isSymbol("(")) {
            refuse(Refusal::TableCollection, peek().pos);
        } else if (peek().isWord("LATERAL")) {
            refuse(Refusal::Lateral, peek().pos);
        } else {
            ref.table = nameChain("nome de tabela");
        }
        // Oracle does not accept AS before a table alias, so it is refused here instead of being
        // read.
        if (peek().isWord("AS"))
            refuse(Refusal::AsBeforeTableAlias, peek().pos);
        if (peek().isWord("PARTITION") || peek().isWord("SAMPLE") || peek().isWord("PIVOT") || peek().isWord("UNPIVOT"))
            refuse(Refusal::UnsupportedWord, peek().pos, {peek().text.toUpper()});
        ref.alias = optionalAlias(false);
        return ref;
    }

    // ---- expressions ---------------------------------------------------
    ExprPtr make(Expr::Kind kind, int pos, QString text = {})
    {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->pos = pos;
        e->text = std::move(text);
        return e;
    }

    // The node takes its left operand's position.
    ExprPtr binary(QString op, ExprPtr l, ExprPtr r)
    {
        auto e = make(Expr::Binary, l->pos, std::move(op));
        e->args.push_back(std::move(l));
        e->args.push_back(std::move(r));
        return e;
    }

    // One precedence level: `first` followed by operators of `level` (as
    // `accepted` reads them) and their right operands, kept as one flat Chain.
    template <typename Operand, typename Accepted>
    ExprPtr chain(ExprPtr first, Accepted accepted, Operand operand, const QString& level)
    {
        QString op = accepted();
        if (op.isEmpty())
            return first;
        auto c = make(Expr::Chain, first->pos);
        c->args.push_back(std::move(first));
        int arithmetic = 0;
        do {
            // SQLite nests each arithmetic step one level deeper; || and AND/OR are
            // regrouped by the rewriter and have no such bound.
            if (op != u"||" && op != u"AND" && op != u"OR" && ++arithmetic > kMaxArithmeticChain)
                refuse(Refusal::LongChain, c->pos, {level, QString::number(kMaxArithmeticChain)});
            c->ops.push_back(op);
            c->args.push_back((this->*operand)());
        } while (!(op = accepted()).isEmpty());
        return c;
    }

    QString acceptWordOp(const char* word) { return accept(word) ? QString::fromLatin1(word) : QString(); }

    // Returns the text of the first listed symbol found at the cursor and consumes it; an empty
    // string means none.
    QString acceptSymbolOp(std::initializer_list<const char*> symbols)
    {
        for (const char* s : symbols)
            if (peek().isSymbol(s))
                return next().text;
        return {};
    }

    ExprPtr expr()
    {
        // Parentheses, subqueries and call arguments all come back through expr, so this guard
        // bounds their nesting.
        DepthGuard guard(*this);
        return chain(andExpr(), [this] { return acceptWordOp("OR"); }, &Parser::andExpr, QStringLiteral("OR"));
    }

    ExprPtr andExpr()
    {
        return chain(notExpr(), [this] { return acceptWordOp("AND"); }, &Parser::notExpr, QStringLiteral("AND"));
    }

    ExprPtr notExpr()
    {
        // NOT NOT x nests without passing through expr, so it needs its own guard.
        DepthGuard guard(*this);
        if (peek().isWord("NOT")) {
            auto e = make(Expr::Not, next().pos);
            e->args.push_back(notExpr());
            return e;
        }
        return predicate();
    }

    ExprPtr predicate()
    {
        // EXISTS takes only a parenthesised query.
        if (peek().isWord("EXISTS")) {
            auto e = make(Expr::Exists, next().pos);
            expectSymbol("(");
            e->query = query();
            expectSymbol(")");
            return e;
        }
        ExprPtr l = additive();
        static const char* const comparisons[] = {"=", "<>", "!=", "^=", "<", ">", "<=", ">="};
        // Only one comparison is read, so in "a = b = c" the second '=' is left over and the
        // statement fails. != and ^= are stored as <>, and ANY/ALL/SOME after the operator is
        // refused.
        for (const char* op : comparisons) {
            if (peek().isSymbol(op)) {
                next();
                if (peek().isWord("ANY") || peek().isWord("ALL") || peek().isWord("SOME"))
                    refuse(Refusal::ComparisonWithQuantifier, peek().pos, {peek().text.toUpper()});
                QString o = QLatin1String(op);
                if (o == u"!=" || o == u"^=")
                    o = QStringLiteral("<>");
                return binary(o, std::move(l), additive());
            }
        }
        // IS [NOT] NULL keeps its NOT in `negated`.
        if (accept("IS")) {
            auto e = make(Expr::IsNull, l->pos);
            e->negated = accept("NOT");
            expectWord("NULL");
            e->args.push_back(std::move(l));
            return e;
        }
        // Here NOT can only belong to IN, LIKE or BETWEEN; a NOT that none of them follow fails
        // below.
        const bool negated = accept("NOT");
        if (accept("IN")) {
            expectSymbol("(");
            ExprPtr e;
            // After the '(', a query start gives InQuery and anything else a value list.
            if (isQueryStart(0)) {
                e = make(Expr::InQuery, l->pos);
                e->query = query();
                e->args.push_back(std::move(l));
            } else {
                e = make(Expr::InList, l->pos);
                e->args.push_back(std::move(l));
                do {
                    // args[0] is the left operand, so when the 1,001st item comes, args.size() is
                    // 1,001, which is more than 1,000: at most 1,000 items are kept.
                    if (e->args.size() > size_t(kMaxInList))
                        throw refusal(Refusal::TooManyListItems);
                    e->args.push_back(expr());
                } while (acceptSymbol(","));
            }
            expectSymbol(")");
            e->negated = negated;
            return e;
        }
        if (accept("LIKE")) {
            auto e = make(Expr::Like, l->pos);
            e->negated = negated;
            e->args.push_back(std::move(l));
            // args hold the value and the pattern, and a third entry when ESCAPE is given.
            e->args.push_back(additive());
            if (accept("ESCAPE"))
                e->args.push_back(additive());
            return e;
        }
        if (accept("BETWEEN")) {
            auto e = make(Expr::Between, l->pos);
            e->negated = negated;
            e->args.push_back(std::move(l));
            // The bounds are read at the additive level so that the AND between them is not taken
            // as a logical AND.
            e->args.push_back(additive());
            expectWord("AND");
            e->args.push_back(additive());
            return e;
        }
        if (negated)
            fail(QStringLiteral("NOT fora de lugar"));
        // These words after an operand are refused instead of being left to fail as a syntax
        // error.
        if (peek().isWord("REGEXP_LIKE") || peek().isWord("MEMBER") || peek().isWord("SUBMULTISET"))
            refuse(Refusal::UnsupportedWord, peek().pos, {peek().text.toUpper()});
        return l;
    }

    // Oracle puts || on the level of binary + and -, left to right.
    ExprPtr additive()
    {
        return chain(multiplicative(), [this] { return acceptSymbolOp({"+", "-", "||"}); }, &Parser::multiplicative,
                     QStringLiteral("expressão com + e -"));
    }

    ExprPtr multiplicative()
    {
        return chain(unary(), [this] { return acceptSymbolOp({"*", "/"}); }, &Parser::unary,
                     QStringLiteral("expressão com * e /"));
    }

    ExprPtr unary()
    {
        DepthGuard guard(*this);
        if (peek().isSymbol("+") || peek().isSymbol("-")) {
            // Signs recurse, so "- -x" gives nested Unary nodes; the guard bounds a long run of
            // them.
            auto e = make(Expr::Unary, peek().pos, next().text);
            e->args.push_back(unary());
            return e;
        }
        if (peek().isWord("PRIOR") || peek().isWord("CONNECT_BY_ROOT"))
            refuse(Refusal::UnsupportedWord, peek().pos, {peek().text.toUpper()});
        return primary();
    }

    ExprPtr primary()
    {
        const Token& t = peek();
        switch (t.kind) {
        case Token::Number: next(); return make(Expr::Number, t.pos, t.text);
        case Token::String:
            // A text literal is a VARCHAR2 (a UTF-8 character takes up to three bytes).
            if (t.text.size() * 3 > kVarcharBytes && t.text.toUtf8().size() > kVarcharBytes)
                throw refusal(Refusal::StringLiteralTooLong);
            next();
            return make(Expr::String, t.pos, t.text);
        case Token::Bind:
            next();
            if (peek().isWord("INDICATOR"))
                refuse(Refusal::IndicatorVariable, peek().pos);
            return make(Expr::Bind, t.pos, t.text);
        case Token::Symbol:
            if (t.isSymbol("("))
                return parenthesised();
            // Any symbol other than '(' cannot start an expression.
            fail(QStringLiteral("expressão inválida"));
        case Token::End: fail(QStringLiteral("expressão incompleta"));
        case Token::Word:
        case Token::QuotedName: break;
        }
        if (t.kind == Token::Word) {
            const QString w = t.text.toUpper();
            if (w == u"NULL") {
                next();
                return make(Expr::Null, t.pos);
            }
            if (w == u"CASE")
                return caseExpr();
            // DATE followed by a text literal is a DateLiteral holding that text; DATE on its own
            // falls through as a name.
            if (w == u"DATE" && peek(1).kind == Token::String) {
                next();
                return make(Expr::DateLiteral, t.pos, next().text);
            }
            if ((w == u"TIMESTAMP" || w == u"INTERVAL") && peek(1).kind == Token::String)
                refuse(Refusal::TimeLiteral, t.pos, {w});
            // CAST, EXTRACT and TRIM are special only when '(' follows; otherwise they are read as
            // names.
            if (w == u"CAST" && peek(1).isSymbol("("))
                return castExpr();
            if (w == u"EXTRACT" && peek(1).isSymbol("("))
                return extractExpr();
            if (w == u"TRIM" && peek(1).isSymbol("("))
                return trimExpr();
            // A reserved word cannot start an expression; NULL was already handled above.
            if (reservedWords().contains(w) && w != u"NULL")
                fail(QStringLiteral("palavra reservada %1 fora de lugar").arg(w));
        }
        return nameExpr();
    }

    // After the '(': a query gives a Subquery, a comma gives a Row of two or more values, and
    // anything else gives a Paren node. Writer::conjuncts looks inside a Paren around an AND
    // chain.
    ExprPtr parenthesised()
    {
        const int at = next().pos;  // (
        if (isQueryStart(0)) {
            auto e = make(Expr::Subquery, at);
            e->query = query();
            expectSymbol(")");
            return e;
        }
        ExprPtr first = expr();
        if (acceptSymbol(",")) {
            auto row = make(Expr::Row, at);
            row->args.push_back(std::move(first));
            do
                row->args.push_back(expr());
            while (acceptSymbol(","));
            expectSymbol(")");
            return row;
        }
        expectSymbol(")");
        auto e = make(Expr::Paren, at);
        e->args.push_back(std::move(first));
        return e;
    }

    // args hold the optional operand first, then WHEN/THEN pairs, then the optional ELSE;
    // hasOperand and hasElse say which ends are present. For example, CASE x WHEN 1 THEN 'a' ELSE
    // 'b' END gives [x, 1, 'a', 'b'].
    ExprPtr caseExpr()
    {
        auto e = make(Expr::Case, next().pos);
        if (!peek().isWord("WHEN")) {
            e->hasOperand = true;
            e->args.push_back(expr());
        }
        if (!peek().isWord("WHEN"))
            fail(QStringLiteral("CASE sem WHEN"));
        while (accept("WHEN")) {
            e->args.push_back(expr());
            expectWord("THEN");
            e->args.push_back(expr());
        }
        if (accept("ELSE")) {
            e->hasElse = true;
            e->args.push_back(expr());
        }
        expectWord("END");
        return e;
    }

    ExprPtr castExpr()
    {
        auto e = make(Expr::Cast, next().pos);
        expectSymbol("(");
        e->args.push_back(expr());
        expectWord("AS");
        // The type is stored in `text`, upper-cased, with the token texts of any size list joined
        // without blanks, so NUMBER(10,2) gives "NUMBER(10,2)".
        QString type = ident("tipo").name.toUpper();
        if (acceptSymbol("(")) {
            QString size;
            while (!peek().isSymbol(")") && peek().kind != Token::End)
                size += next().text;
            expectSymbol(")");
            type += u'(' + size + u')';
        }
        e->text = type;
        expectSymbol(")");
        return e;
    }

    // EXTRACT(field FROM value) becomes a call of EXTRACT with the field as
    // its text and the value as its one argument.
    ExprPtr extractExpr()
    {
        auto call = make(Expr::Call, next().pos);
        call->names.push_back(Ident{QStringLiteral("EXTRACT"), false});
        expectSymbol("(");
        // The field name is upper-cased into the call's text and is not an argument.
        call->text = ident("campo de EXTRACT").name.toUpper();
        expectWord("FROM");
        call->args.push_back(expr());
        expectSymbol(")");
        return call;
    }

    // TRIM([LEADING|TRAILING|BOTH] [chars] FROM text) becomes a call of
    // TRIM/LTRIM/RTRIM with (text, chars).
    ExprPtr trimExpr()
    {
        const int at = next().pos;
        expectSymbol("(");
        QString fn = QStringLiteral("TRIM");
        bool mode = false;
        if (accept("LEADING")) {
            fn = QStringLiteral("LTRIM");
            mode = true;
        } else if (accept("TRAILING")) {
            fn = QStringLiteral("RTRIM");
            mode = true;
        } else if (accept("BOTH")) {
            mode = true;
        }
        auto call = make(Expr::Call, at);
        call->names.push_back(Ident{fn, false});
        if (mode && accept("FROM")) {
            call->args.push_back(expr());
        } else {
            ExprPtr first = expr();
            if (accept("FROM")) {
                // The text becomes the first argument and the characters to trim the second, the
                // reverse of the written order.
                call->args.push_back(expr());
                call->args.push_back(std::move(first));
            } else {
                if (mode)
                    fail(QStringLiteral("esperado FROM em TRIM"));
                call->args.push_back(std::move(first));
            }
        }
        expectSymbol(")");
        return call;
    }

    ExprPtr nameExpr()
    {
        const int at = peek().pos;
        std::vector<Ident> parts;
        parts.push_back(ident("nome"));
        while (peek().isSymbol(".")) {
            next();
            // "t.*" becomes a Star whose names are the qualifier.
            if (peek().isSymbol("*")) {
                next();
                auto star = make(Expr::Star, at);
                star->names = std::move(parts);
                return star;
            }
            parts.push_back(ident("nome após '.'"));
        }
        if (peek().isSymbol("@"))
            refuse(Refusal::DatabaseLink, peek().pos);
        // A quoted last part is never taken as NEXTVAL, CURRVAL or a pseudocolumn.
        const QString last = parts.back().quoted ? QString() : parts.back().name.toUpper();
        if (parts.size() > 1 && (last == u"NEXTVAL" || last == u"CURRVAL"))
            refuse(Refusal::Sequence, at, {last});
        // (+) marks an outer-joined column; it is not a call.
        if (peek().isSymbol("(") && peek(1).isSymbol("+") && peek(2).isSymbol(")")) {
            // Consumes '(', '+' and ')'. Writer::fromAndWhere reads outerMark to build LEFT JOINs.
            next();
            next();
            next();
            auto col = make(Expr::Column, at);
            col->names = std::move(parts);
            col->outerMark = true;
            return col;
        }
        if (peek().isSymbol("("))
            return callExpr(std::move(parts), at);
        // Only a single unquoted name can be a pseudocolumn; "SYSDATE" in quotes or t.SYSDATE
        // stays a column.
        if (parts.size() == 1 && !parts[0].quoted) {
            // CURRENT_DATE is the session's date, the database's here, under its own name.
            static const QSet<QString> pseudo = {"SYSDATE", "USER", "CURRENT_DATE", "ROWNUM"};
            static const QSet<QString> refused = {"LEVEL", "UID", "SESSIONTIMEZONE", "DBTIMEZONE",
                                                  "CONNECT_BY_ISLEAF", "CONNECT_BY_ISCYCLE", "ORA_ROWSCN"};
            static const QSet<QString> timestamps = {"SYSTIMESTAMP", "CURRENT_TIMESTAMP", "LOCALTIMESTAMP"};
            if (pseudo.contains(last))
                return make(Expr::Pseudo, at, last);
            if (timestamps.contains(last))
                return make(Expr::Pseudo, at, last);  // the translator takes it only where it can answer
            if (refused.contains(last))
                refuse(Refusal::Pseudocolumn, at, {last});
        }
        auto col = make(Expr::Column, at);
        col->names = std::move(parts);
        return col;
    }

    ExprPtr callExpr(std::vector<Ident> name, int at)
    {
        auto call = make(Expr::Call, at);
        call->names = std::move(name);
        expectSymbol("(");
        // COUNT(*)-style calls set star and have no args.
        if (acceptSymbol("*")) {
            call->star = true;
        } else if (!peek().isSymbol(")")) {
            if (accept("DISTINCT") || accept("UNIQUE"))
                call->distinct = true;
            else
                accept("ALL");
            do {
                call->args.push_back(expr());
                // Named notation (name => value) is refused after each argument.
                if (peek().isSymbol("=>"))
                    refuse(Refusal::NamedArgument, peek().pos);
            } while (acceptSymbol(","));
        }
        expectSymbol(")");
        // Only LISTAGG takes WITHIN GROUP (ORDER BY ...), stored as a Window holding only orderBy.
        // After it, or on any other call, KEEP or WITHIN is refused.
        if (peek().isWord("WITHIN") && call->names.size() == 1 && call->names[0].normalized() == u"LISTAGG") {
            next();
            expectWord("GROUP");
            expectSymbol("(");
            expectWord("ORDER");
            expectWord("BY");
            call->withinGroup = std::make_unique<Window>();
            call->withinGroup->orderBy = orderItems();
            expectSymbol(")");
        }
        if (peek().isWord("KEEP") || peek().isWord("WITHIN"))
            refuse(Refusal::AggregateModifier, peek().pos, {peek().text.toUpper()});
        // OVER takes PARTITION BY and ORDER BY; a ROWS or RANGE frame is refused.
        if (accept("OVER")) {
            expectSymbol("(");
            call->over = std::make_unique<Window>();
            if (accept("PARTITION")) {
                expectWord("BY");
                do
                    call->over->partitionBy.push_back(expr());
                while (acceptSymbol(","));
            }
            if (accept("ORDER")) {
                expectWord("BY");
                call->over->orderBy = orderItems();
            }
            if (peek().isWord("ROWS") || peek().isWord("RANGE"))
                refuse(Refusal::WindowFrame, peek().pos, {peek().text.toUpper()});
            expectSymbol(")");
        }
        return call;
    }

    std::vector<Token> tokens_;
    // Index of the current token; it only moves forward, through next.
    size_t pos_ = 0;
    // Nesting of the guarded calls now open, kept by DepthGuard.
    int depth_ = 0;
};

// SET ROLE is read from the raw text: the password is everything after
// IDENTIFIED BY, taken literally, so no character in it can change the statement.
bool parseSetRole(const QString& sql, Statement& st)
{
    int i = 0;
    const int n = int(sql.size());
    auto skipBlanks = [&] {
        while (i < n && sql.at(i).isSpace())
            ++i;
    };
    // Matches a word without regard to case and requires a blank or the end of text after it, so
    // "SETROLE" and "SET ROLES" do not match. On success it moves past the word and the blanks
    // after it.
    auto word = [&](const char* w) {
        const QLatin1String lw(w);
        if (sql.mid(i, lw.size()).compare(lw, Qt::CaseInsensitive) != 0)
            return false;
        const int end = i + int(lw.size());
        if (end < n && !sql.at(end).isSpace())
            return false;
        i = end;
        skipBlanks();
        return true;
    };
    skipBlanks();
    // Returns false before anything is set, so parseStatement falls back to the Parser. Once SET
    // ROLE is matched, errors throw refusals instead.
    if (!word("SET"))
        return false;
    if (!word("ROLE"))
        return false;
    st.kind = Statement::SetRole;
    const int roleStart = i;
    // A quoted role is kept as written between its quotes. An empty "" or a missing closing quote
    // (indexOf gives -1) makes end <= i + 1 and is refused.
    if (i < n && sql.at(i) == u'"') {
        const int end = int(sql.indexOf(u'"', i + 1));
        if (end <= i + 1)
            throw refusal(Refusal::InvalidRoleName, roleStart);
        st.role = sql.mid(i + 1, end - i - 1);
        i = end + 1;
    } else {
        // An unquoted role is letters, digits, _, $ and #, must start with a letter, and is
        // upper-cased.
        while (i < n && (sql.at(i).isLetterOrNumber() || sql.at(i) == u'_' || sql.at(i) == u'$' || sql.at(i) == u'#'))
            ++i;
        if (i == roleStart || !sql.at(roleStart).isLetter())
            throw refusal(Refusal::InvalidRoleName, roleStart);
        st.role = sql.mid(roleStart, i - roleStart).toUpper();
    }
    // The role must be followed by a blank or the end of text.
    if (i < n && !sql.at(i).isSpace())
        throw refusal(Refusal::InvalidRoleName, roleStart);
    skipBlanks();
    if (!word("IDENTIFIED") || !word("BY"))
        throw refusal(Refusal::SetRoleWithoutIdentifiedBy, i);
    // The password is the rest of the text with trailing blanks cut and one pair of surrounding
    // double quotes removed. For example, `"a b;c"  ` gives a b;c. An empty result is refused.
    QString password = sql.mid(i);
    while (!password.isEmpty() && password.back().isSpace())
        password.chop(1);
    if (password.size() >= 2 && password.front() == u'"' && password.back() == u'"')
        password = password.mid(1, password.size() - 2);
    if (password.isEmpty())
        throw refusal(Refusal::SetRoleWithoutPassword, i);
    st.password = password;
    return true;
}

}  // namespace

Statement parseStatement(const QString& sql)
{
    Statement st;
    // SET ROLE is tried before tokenizing so that the password never passes through the tokenizer.
    if (parseSetRole(sql, st))
        return st;
    return Parser(sql).statement();
}

}  // namespace oraclesqlite
