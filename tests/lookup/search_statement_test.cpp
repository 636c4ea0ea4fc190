/*
 * Tests the lookup search-statement helpers. Predicado turns an operator name and the typed text
 * into a SQL condition fragment plus a bound value. searchLine adds the quoted column and the
 * letter-case handling. replaceWhereClause and replaceOrderByClause rewrite the lines that follow
 * the marker lines of a statement held as a QStringList. The checks compare exact strings, so any
 * spacing change in the generated SQL fails here.
 */
#include "lookup/SearchStatement.h"

#include <gtest/gtest.h>

using namespace lookup;

namespace {

// One table row: operator name, text as typed, expected condition fragment and expected bound
// value.
struct PredicadoCase {
    const char* searchOperator;
    const char* typed;
    const char* text;
    const char* bound;
};

}  // namespace

TEST(Predicado, EachOperatorBindsTheTrimmedValue)
{
    // Values are trimmed before wildcards are added, so "  abc " binds "%abc%". Empty input still
    // binds "%%". Any %, _ or quote the user types passes through unescaped.
    const PredicadoCase cases[] = {
        {"Contendo", "  abc ", "LIKE :VALOR_PESQUISA ", "%abc%"},
        {"Iniciado", "abc", "LIKE :VALOR_PESQUISA ", "abc%"},
        {"Finalizado", "abc", "LIKE :VALOR_PESQUISA ", "%abc"},
        {"Contendo", "", "LIKE :VALOR_PESQUISA ", "%%"},
        {"=", " 10 ", "= :VALOR_PESQUISA ", "10"},
        {"<", "b", "< :VALOR_PESQUISA ", "b"},
        {"<=", "b", "<= :VALOR_PESQUISA ", "b"},
        {">", "b", "> :VALOR_PESQUISA ", "b"},
        {">=", "b", ">= :VALOR_PESQUISA ", "b"},
        {"<>", "b", "<> :VALOR_PESQUISA ", "b"},
        {"Contendo", "d'água 10%_", "LIKE :VALOR_PESQUISA ", "%d'água 10%_%"},
    };
    for (const auto& c : cases) {
        const SearchCondition p = Predicado(QString::fromUtf8(c.searchOperator), QString::fromUtf8(c.typed));
        EXPECT_EQ(p.text, QString::fromUtf8(c.text)) << c.searchOperator << " " << c.typed;
        EXPECT_EQ(p.value, QString::fromUtf8(c.bound)) << c.searchOperator << " " << c.typed;
    }
    // An operator name outside the table throws instead of falling back to a default.
    EXPECT_THROW(Predicado(QStringLiteral("Parecido"), QStringLiteral("x")), std::invalid_argument);
}

TEST(SearchLine, LetterCaseDecidesBothSides)
{
    const QString typed = QStringLiteral("Ação");
    // Upper wraps the quoted column in Upper() and upper-cases the value, so "Ação" binds
    // "%AÇÃO%". Lower lower-cases both, and AsTyped leaves both alone.
    auto m = searchLine(QStringLiteral("Descrição"), QStringLiteral("Contendo"), typed, LetterCase::Upper);
    EXPECT_EQ(m.text, QStringLiteral("WHERE Upper(\"Descrição\") LIKE :VALOR_PESQUISA "));
    EXPECT_EQ(m.value, QStringLiteral("%AÇÃO%"));
    auto n = searchLine(QStringLiteral("Descrição"), QStringLiteral("Iniciado"), typed, LetterCase::Lower);
    EXPECT_EQ(n.text, QStringLiteral("WHERE Lower(\"Descrição\") LIKE :VALOR_PESQUISA "));
    EXPECT_EQ(n.value, QStringLiteral("ação%"));
    // A double quote inside the column name is doubled in the quoted identifier, so A"B becomes
    // "A""B".
    auto i = searchLine(QStringLiteral("A\"B"), QStringLiteral("="), typed, LetterCase::AsTyped);
    EXPECT_EQ(i.text, QStringLiteral("WHERE \"A\"\"B\" = :VALOR_PESQUISA "));
    EXPECT_EQ(i.value, typed);
}

TEST(SearchStatement, WhereSectionIsReplacedAndOrderKept)
{
    QStringList lines{"SELECT T.*  FROM (", "SELECT 1 FROM DUAL", ") T ", kWhereMarker, kOrderByMarker,
                       "ORDER BY \"X\""};
    replaceWhereClause(lines, "WHERE A");
    // The second call shows that the line after the WHERE marker is replaced, not added to.
    replaceWhereClause(lines, "WHERE B");  // the earlier search line goes away
    EXPECT_EQ(lines, (QStringList{"SELECT T.*  FROM (", "SELECT 1 FROM DUAL", ") T ", kWhereMarker, "WHERE B",
                                   kOrderByMarker, "ORDER BY \"X\""}));
    // The ORDER BY column is quoted the same way, and only the last call's line remains.
    replaceOrderByClause(lines, "Y\"Z");
    replaceOrderByClause(lines, "W");
    EXPECT_EQ(lines, (QStringList{"SELECT T.*  FROM (", "SELECT 1 FROM DUAL", ") T ", kWhereMarker, "WHERE B",
                                   kOrderByMarker, "ORDER BY \"W\""}));
}

TEST(SearchStatement, MarkersAreFoundByTheLastLineHoldingThem)
{
    // A caller's statement may itself carry a marker text; the dialog's own
    // marker lines come later and win.
    QStringList lines{"SELECT * FROM (", "SELECT 1 X FROM DUAL /* Clausula WHERE */", ")", kWhereMarker,
                       kOrderByMarker};
    replaceWhereClause(lines, "WHERE 1 = 1");
    EXPECT_EQ(lines.at(1), QStringLiteral("SELECT 1 X FROM DUAL /* Clausula WHERE */"));
    EXPECT_EQ(lines.at(4), QStringLiteral("WHERE 1 = 1"));
    QStringList noMarkers{"SELECT 1 FROM DUAL"};
    // Without marker lines, both rewrites throw runtime_error.
    EXPECT_THROW(replaceWhereClause(noMarkers, "WHERE 1 = 1"), std::runtime_error);
    EXPECT_THROW(replaceOrderByClause(noMarkers, "X"), std::runtime_error);
}
