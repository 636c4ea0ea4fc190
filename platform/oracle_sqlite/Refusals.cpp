/*
 * Keeps one row per Refusal value, pairing a description of the refused construct for the README
 * with the error text, and turns a refusal plus its details into a dataset::DatabaseError. Two
 * static_asserts check at build time that the rows follow the enum's order and count, so refusal()
 * can index the table by the enum's value without searching. filled() swaps %1 to %9 for the
 * caller's details. refusal() then returns Oracle's ORA- messages as they are and wraps every
 * other message in the adapter's prefix, a 1-based position and the "SQLITE-ORA" code.
 * refusalTableMarkdown() prints the same rows as a Markdown table.
 */
#include "Refusals.h"

#include <array>

namespace oraclesqlite {

namespace {

using R = Refusal;

// One line per refusal. A message that starts with "ORA-" is Oracle's own
// error for a statement Oracle refuses too; any other is the dialect's,
// prefixed with "not supported" and the position.
constexpr RefusalRule kRules[] = {
    {R::Syntax, "text that is not SQL the parser reads (what was expected, near which word)", "%1, perto de %2"},
    {R::UnterminatedComment, "a /* comment without its end", "comentário /* sem fim"},
    {R::UnterminatedString, "a text literal without its closing quote", "literal de texto sem aspa final"},
    {R::AlternativeQuoting, "q'...' literals (alternative quoting)", "literal q'...' (aspas alternativas)"},
    {R::UnterminatedQuotedName, "a quoted name without its closing quote", "identificador entre aspas duplas sem aspa final"},
    {R::EmptyQuotedName, "an empty quoted name \"\"", "identificador vazio \"\""},
    {R::UnexpectedCharacter, "a character that is no part of Oracle SQL", "caractere '%1' inesperado"},

    {R::UnsupportedWord, "PARTITION, SAMPLE, PIVOT, UNPIVOT after a table; REGEXP_LIKE, MEMBER, SUBMULTISET; PRIOR, CONNECT_BY_ROOT", "%1"},
    {R::DatabaseLink, "database links (name@link)", "database link (@)"},
    {R::TooManySetTerms, "more set-operation terms than SQLite's compound limit", "mais de %1 consultas unidas por UNION/INTERSECT/MINUS"},
    {R::ForUpdate, "SELECT ... FOR UPDATE", "FOR UPDATE"},
    {R::FetchOffset, "FETCH FIRST / OFFSET", "FETCH/OFFSET"},
    {R::WithPlsql, "WITH FUNCTION / PROCEDURE (PL/SQL in WITH)", "WITH %1 (PL/SQL)"},
    {R::RecursiveWith, "recursive WITH (SEARCH/CYCLE)", "WITH recursivo (%1)"},
    {R::SelfReferencingWith, "a named query of WITH that reads itself (recursive WITH)", "WITH recursivo (%1 usada em si mesma)"},
    {R::WithUsedBeforeDeclared, "a named query of WITH used before it is declared", "consulta do WITH usada antes de ser declarada (%1)"},
    {R::SelectInto, "SELECT ... INTO", "SELECT ... INTO"},
    {R::Hierarchical, "hierarchical queries (CONNECT BY, START WITH)", "consulta hierárquica (CONNECT BY/START WITH)"},
    {R::GroupingExtension, "GROUP BY ROLLUP, CUBE, GROUPING SETS", "GROUP BY %1"},
    {R::ModelClause, "the MODEL clause", "cláusula MODEL"},
    {R::NaturalJoin, "NATURAL JOIN", "NATURAL JOIN"},
    {R::CrossApply, "CROSS APPLY", "CROSS APPLY"},
    {R::OuterApply, "OUTER APPLY", "OUTER APPLY"},
    {R::ParenthesisedJoin, "a join in parentheses in FROM", "junção entre parênteses na cláusula FROM"},
    {R::TableCollection, "TABLE(...) in FROM", "TABLE(...) na cláusula FROM"},
    {R::Lateral, "LATERAL inline views", "LATERAL"},
    {R::AsBeforeTableAlias, "AS before a table alias (Oracle has none)", "AS antes do apelido de tabela"},
    {R::LongChain, "a run of one operator longer than the parser takes", "%1 com mais de %2 operadores seguidos"},
    {R::ComparisonWithQuantifier, "comparisons with ANY, SOME, ALL", "comparação com %1"},
    {R::TimeLiteral, "TIMESTAMP and INTERVAL literals", "literal %1"},
    {R::Sequence, "sequences (NEXTVAL, CURRVAL)", "sequência (%1)"},
    {R::Pseudocolumn, "pseudocolumns LEVEL, UID, SESSIONTIMEZONE, DBTIMEZONE, CONNECT_BY_ISLEAF, CONNECT_BY_ISCYCLE, ORA_ROWSCN", "pseudocoluna %1"},
    {R::NamedArgument, "named arguments (name => value)", "argumento nomeado (=>)"},
    {R::AggregateModifier, "KEEP, FILTER and other modifiers of an aggregate", "%1 em função de agregação"},
    {R::WindowFrame, "window frames (ROWS, RANGE) in OVER", "janela %1 em OVER"},
    {R::IndicatorVariable, "INDICATOR variables", "INDICATOR"},
    {R::InvalidRoleName, "SET ROLE with an invalid role name", "SET ROLE com nome de papel inválido"},
    {R::SetRoleWithoutIdentifiedBy, "SET ROLE without IDENTIFIED BY", "SET ROLE sem IDENTIFIED BY"},
    {R::SetRoleWithoutPassword, "SET ROLE without a password", "SET ROLE sem senha"},
    {R::AlterSessionSetting, "ALTER SESSION SET other than NLS_DATE_LANGUAGE", "ALTER SESSION SET %1"},
    {R::TableNameParts, "table names of more than two parts", "nome de tabela com mais de duas partes (%1)"},
    {R::TooDeepForSqlite, "a statement past SQLite's own limits (parser stack, expression depth, terms, arguments, columns)", "instrução aninhada ou longa demais para o SQLite (%1)"},
    {R::TooManyColumns, "a select list of more than 1,000 columns", "ORA-01792: maximum number of columns in a table or view is 1000"},
    {R::TooManyListItems, "an IN list of more than 1,000 items", "ORA-01795: maximum number of expressions in a list is 1000"},
    {R::StringLiteralTooLong, "a text literal of more than 4,000 bytes", "ORA-01704: string literal too long"},
    {R::WithColumnCount, "a WITH column list of another width than its query", "ORA-32038: number of WITH clause column names does not match number of elements in select list"},

    {R::OuterJoinWithOr, "(+) in a condition with OR", "(+) em condição com OR"},
    {R::OuterJoinWithSubquery, "(+) in a condition with a subquery", "(+) em condição com subconsulta"},
    {R::OuterJoinOnOuterQuery, "(+) on a column of an enclosing query", "(+) em coluna da consulta externa (%1)"},
    {R::OuterJoinOnUnknownTable, "(+) on a column whose table is not known", "(+) em coluna de tabela não identificada (%1)"},
    {R::OuterJoinOnTwoTables, "(+) on columns of two tables in one condition", "(+) em mais de uma tabela na mesma condição"},
    {R::UnknownTableBesideOuterJoin, "a column of an unknown table in a condition with (+)", "coluna de tabela não identificada em condição com (+) (%1)"},
    {R::InnerTableUnmarked, "a column of the (+) table without (+) in the same condition", "coluna da tabela interna sem (+) em condição com (+) (%1)"},
    {R::OuterJoinWithAnsiJoin, "(+) in a block with ANSI joins", "(+) junto com JOIN ANSI"},
    {R::OuterJoinInOn, "(+) in an ON clause", "(+) em cláusula ON"},
    {R::OuterJoinCycle, "(+) joins that make a cycle of tables", "junções externas (+) em ciclo entre %1"},
    {R::OuterJoinOutsideWhere, "(+) outside WHERE", "(+) fora da cláusula WHERE"},

    {R::RownumCondition, "ROWNUM in a condition other than bounds (<, <=, =, >, >=, <>, BETWEEN) joined by AND", "ROWNUM em condição que não seja ROWNUM comparado com número ou variável (<, <=, =, >, >=, <>, BETWEEN) ligada por AND"},
    {R::RownumInHaving, "ROWNUM in HAVING", "ROWNUM em HAVING"},
    {R::RownumInOn, "ROWNUM in an ON clause", "ROWNUM em cláusula ON"},
    {R::RownumOutsideBlock, "ROWNUM outside the select list, WHERE and GROUP BY (ORDER BY, DML)", "ROWNUM fora da lista do SELECT, do WHERE e do GROUP BY"},
    {R::RownumManyTables, "ROWNUM over several tables with GROUP BY, DISTINCT, aggregates, ORDER BY or set operators", "ROWNUM em consulta de várias tabelas com GROUP BY, DISTINCT, agregação, ORDER BY ou UNION"},
    {R::RownumStarOfUnknownTable, "ROWNUM with * of a table whose columns are not known", "ROWNUM com * de tabela de colunas desconhecidas"},
    {R::RownumOverOrderedWith, "ROWNUM over a named query with ORDER BY", "ROWNUM sobre consulta do WITH com ORDER BY"},
    {R::RownumOverOrderedSetOperation, "ROWNUM over an ordered set operation", "ROWNUM sobre consulta com UNION/INTERSECT/MINUS e ORDER BY"},
    {R::RownumOverOrderKeyWithSubquery, "ROWNUM over a view ordered by a subquery or an analytic function", "ROWNUM sobre consulta ordenada por subconsulta ou função analítica"},

    {R::InvalidIdentifier, "a name no table of the statement has (a select alias in WHERE, a quoted name in another case)", "ORA-00904: %1: invalid identifier"},
    {R::AmbiguousColumn, "a column name two tables of the block have", "ORA-00918: column ambiguously defined"},
    {R::NestedAggregateWithoutGroupBy, "nested aggregates without GROUP BY", "ORA-00978: nested group function without GROUP BY"},
    {R::NestedAggregate, "nested aggregates with GROUP BY (MAX(COUNT(*)))", "função de agregação aninhada (%1 de outra agregação)"},
    {R::NotSingleGroup, "a column beside an aggregate without GROUP BY", "ORA-00937: not a single-group group function"},
    {R::NotGroupByExpression, "a column outside the GROUP BY expressions (select list, HAVING, ORDER BY)", "ORA-00979: not a GROUP BY expression"},
    {R::NotSelectedExpression, "SELECT DISTINCT ordered by what it does not select", "ORA-01791: not a SELECTed expression"},
    {R::OrderByPosition, "an ORDER BY position past the select list", "ORA-01785: ORDER BY item must be the number of a SELECT-list expression"},
    {R::SetOperationWidth, "set-operation terms of other widths", "ORA-01789: query block has incorrect number of result columns"},
    {R::SetOperationTypes, "set-operation terms of other types in one column", "ORA-01790: expression must have same datatype as corresponding expression"},
    {R::StarOutsideSelectList, "* outside the select list", "* fora da lista do SELECT"},
    {R::ScalarSubqueryStarOfUnknownTable, "a scalar subquery of * over a table whose columns are not known", "subconsulta escalar com * de tabela de colunas desconhecidas"},
    {R::TypedInsertSelectNames, "INSERT ... SELECT into typed columns from a SELECT without one name per column", "INSERT ... SELECT em tabela de tipos declarados com colunas do SELECT sem nome único"},

    {R::InconsistentTypes, "a DATE where a NUMBER is needed (or the reverse), mixed types in CASE or COALESCE", "ORA-00932: inconsistent datatypes: expected %1 got %2"},
    {R::AmbiguousDateText, "a 'dd/mm/yyyy' text compared with a value of unknown type (DATE or text?)", "comparação de '%1' com valor de tipo desconhecido (DATE ou texto?)"},
    {R::DateLiteralFormat, "a DATE literal not in YYYY-MM-DD", "literal DATE '%1' fora do formato AAAA-MM-DD"},
    {R::TimestampOutsideToChar, "SYSTIMESTAMP, CURRENT_TIMESTAMP, LOCALTIMESTAMP outside TO_CHAR with a format", "%1 fora de TO_CHAR(%1, formato) (TIMESTAMP com frações de segundo e fuso horário)"},
    {R::SumOfDates, "the sum of two dates", "soma de duas datas"},
    {R::NumberMinusDate, "a number minus a date", "número menos data"},
    {R::CastTarget, "CAST to a type other than NUMBER, INTEGER, FLOAT, CHAR, VARCHAR2, DATE", "CAST para %1"},
    {R::ConditionInSelectList, "a condition as a value in the select list (SELECT A = B)", "ORA-00923: FROM keyword not found where expected (condição na lista do SELECT não suportada: use CASE WHEN ... THEN 1 ELSE 0 END)"},
    {R::WideLiteralInSelectList, "a number literal in the select list that SQLite cannot return with every digit (more than 15 significant digits, not a 64-bit whole number)", "literal numérico de mais de 15 dígitos significativos na lista do SELECT (SQLite não o devolve com todos os dígitos)"},

    {R::UnknownFunction, "a built-in function the dialect does not have", "função %1"},
    {R::ArgumentCount, "a built-in function called with another number of arguments", "%1 com %2 argumento(s)"},
    {R::TooManyCallArguments, "a call with more arguments than SQLite passes", "chamada de %1 com mais de %2 argumentos"},
    {R::TooManyArguments, "DECODE with more than 255 arguments", "ORA-00939: too many arguments for function"},
    {R::OverMissing, "an analytic function without OVER", "%1 sem OVER"},
    {R::OverNotAllowed, "OVER on a function that is not analytic", "OVER em %1"},
    {R::WindowWithoutOrder, "ROW_NUMBER, RANK, DENSE_RANK, LAG, LEAD without ORDER BY", "ORA-30485: missing ORDER BY expression in the window specification"},
    {R::DistinctNotAllowed, "DISTINCT in a function that is no aggregate", "DISTINCT em %1"},
    {R::ListaggDistinct, "LISTAGG(DISTINCT ...)", "LISTAGG(DISTINCT ...)"},
    {R::ListaggOver, "LISTAGG with OVER", "LISTAGG com OVER"},
    {R::ListaggTooManyKeys, "LISTAGG with more order keys than SQLite passes", "LISTAGG com mais de %1 chaves de ordem"},
    {R::ExtractField, "EXTRACT of a field Oracle does not have", "EXTRACT(%1 FROM ...)"},
    {R::ExtractOfNonDate, "EXTRACT of a value that is not a DATE", "EXTRACT de um valor que não é DATE"},
    {R::ExtractTimeOfDate, "EXTRACT of HOUR, MINUTE, SECOND or a time zone from a DATE", "ORA-30076: invalid extract field for extract source"},
    {R::DecodeArguments, "DECODE with fewer than three arguments", "DECODE com %1 argumento(s)"},
};

// Runs at compile time inside the static_assert below. It compares each row's id with the enum
// value cast from the row's index, so a missing, duplicated or moved row returns false and stops
// the build.
constexpr bool inEnumOrder()
{
    // Row i must hold Refusal(i). For example, swapping the first two rows makes i = 0 compare
    // UnterminatedComment with Syntax, which fails.
    for (size_t i = 0; i < std::size(kRules); ++i)
        if (kRules[i].id != Refusal(i))
            return false;
    // Reached only when every row sits at its enumerator's index.
    return true;
}
// The order check alone passes when rows are missing from the end, because the loop only walks the
// rows that exist.
static_assert(inEnumOrder(), "the refusal table lists every refusal once, in the order of the enum");
// Ties the row count to DecodeArguments as the last enumerator. A refusal added after it also
// needs this expression changed to name the new last value. With both checks in place,
// kRules[size_t(r)] in refusal() is a valid row for every enumerator.
static_assert(std::size(kRules) == size_t(Refusal::DecodeArguments) + 1, "every refusal has its line");

// %1, %2 ... replaced in one pass, so a detail that holds "%2" stays as it is.
QString filled(const QString& message, const QStringList& details)
{
    // Built fresh rather than edited in place, so text already copied from a detail is never
    // scanned again.
    QString out;
    // The message's length is only a starting size; filled details can make the result longer.
    out.reserve(message.size());
    // A single left-to-right pass over the template, one character at a time.
    for (qsizetype i = 0; i < message.size(); ++i) {
        const QChar c = message[i];
        // Only one digit is read, so "%10" would be taken as %1 followed by '0'. The i + 1 bound
        // keeps a '%' at the very end from reading past the string.
        if (c == u'%' && i + 1 < message.size() && message[i + 1].isDigit()) {
            // digitValue() gives 0 to 9 for the digit after '%'.
            const int n = message[i + 1].digitValue();
            // %0, or a number with no matching detail, falls through and is copied literally. For
            // example, refusal(Refusal::Syntax) with no details yields the text "%1, perto de %2"
            // unchanged.
            if (n >= 1 && n <= details.size()) {
                // Placeholders count from 1, while the list counts from 0, so %2 takes details[1].
                out += details[n - 1];
                // Skips the digit; together with the loop's own increment, both characters of the
                // placeholder are consumed.
                ++i;
                continue;
            }
        }
        // Ordinary characters, a lone '%' and unmatched placeholders are copied as they are.
        out += c;
    }
    // For example, "%1 com %2 argumento(s)" with details {"NVL", "3"} gives "NVL com 3
    // argumento(s)".
    return out;
}

}  // namespace

// A view over the constexpr array, which lives for the whole program, so callers can hold the span
// without copying rows.
std::span<const RefusalRule> refusalTable() { return kRules; }

// The table is indexed by the enum's value with no bounds check, so `refusal` must be one of the
// declared enumerators.
dataset::DatabaseError refusal(Refusal refusal, int position, const QStringList& details)
{
    // Messages are stored as UTF-8, since many carry accented Portuguese, and are filled before
    // the ORA- test below.
    const QString message = filled(QString::fromUtf8(kRules[size_t(refusal)].message), details);
    // For example, InvalidIdentifier with details {"X"} becomes "ORA-00904: X: invalid
    // identifier". It is returned through the one-argument constructor, and the position is
    // dropped.
    if (message.startsWith(QLatin1String("ORA-")))
        return dataset::DatabaseError(message);
    // The filled message is passed as arg()'s replacement and is not scanned again, so a
    // placeholder it still holds stays literal.
    QString text = QStringLiteral("Instrução Oracle não suportada pelo adaptador SQLite: %1").arg(message);
    // Positions arrive 0-based and are shown 1-based: position 0 prints "posição 1". Any negative
    // value, including the default -1, adds no position.
    if (position >= 0)
        text += QStringLiteral(" (posição %1)").arg(position + 1);
    // Only the adapter's own refusals get "SQLITE-ORA" as the second argument; Oracle's errors
    // above are built without it.
    return dataset::DatabaseError(text, QStringLiteral("SQLITE-ORA"));
}

// Rows come out in enum order under an English header. Each row's construct goes in the first
// column and its message in the second.
QString refusalTableMarkdown()
{
    // The header row and its separator line are written once, before any table rows.
    QString out = QStringLiteral("| Refused | Message |\n|---|---|\n");
    // Loops over kRules directly rather than through refusalTable(); both see the same array.
    for (const RefusalRule& r : kRules) {
        // An unescaped '|' would end a Markdown table cell early, even inside the backticks used
        // for the message.
        QString message = QString::fromUtf8(r.message).replace(u'|', QStringLiteral("\\|"));
        // Descriptions get the same escaping as messages, since any text in a table cell can split
        // the row.
        QString construct = QString::fromUtf8(r.construct).replace(u'|', QStringLiteral("\\|"));
        // The two-argument arg() fills %1 and %2 in one pass, so the messages' own placeholders
        // such as "%1, perto de %2" appear literally in the README.
        out += QStringLiteral("| %1 | `%2` |\n").arg(construct, message);
    }
    // The finished text ends with a newline after the last row.
    return out;
}

}  // namespace oraclesqlite
