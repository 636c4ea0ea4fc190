/*
 * Checks the pieces that build the lookup dialog's search statement. Predicado turns an operator
 * name and a typed value into a condition text plus the value to bind. linhaPesquisa adds the
 * WHERE keyword, the quoted column name and the letter-case function. substituirClausulaWhere and
 * substituirClausulaOrderBy rewrite the line that follows a marker line in a statement kept as a
 * list of lines. The data-driven cases pair each input with the exact text and bound value
 * expected.
 */
#include "lookup/SearchStatement.h"

#include <gtest/gtest.h>

using namespace lookup;

namespace {

// One Predicado case: operator name, typed value, expected condition text, and expected bound
// value.
struct CasoPredicado {
    const char* operador;
    const char* valor;
    const char* texto;
    const char* vinculado;
};

}  // namespace

TEST(Predicado, EachOperatorBindsTheTrimmedValue)
{
    // The typed value is trimmed and only the three text operators add '%'. For example, "  abc "
    // with Contendo binds "%abc%". Quotes, '%' and '_' in the value go into the bound value and
    // never into the condition text.
    const CasoPredicado casos[] = {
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
    for (const auto& c : casos) {
        // An unknown operator name throws std::invalid_argument instead of producing a condition.
        const CondicaoPesquisa p = Predicado(QString::fromUtf8(c.operador), QString::fromUtf8(c.valor));
        EXPECT_EQ(p.texto, QString::fromUtf8(c.texto)) << c.operador << " " << c.valor;
        EXPECT_EQ(p.valor, QString::fromUtf8(c.vinculado)) << c.operador << " " << c.valor;
    }
    EXPECT_THROW(Predicado(QStringLiteral("Parecido"), QStringLiteral("x")), std::invalid_argument);
}

TEST(LinhaPesquisa, LetterCaseDecidesBothSides)
{
    const QString typed = QStringLiteral("Ação");
    // With Maiusculas the column is wrapped in Upper and the value is upper-cased, so "Ação" binds
    // "%AÇÃO%". With Minusculas, Lower and "ação%" are used. With Identico, neither side is
    // changed.
    auto m = linhaPesquisa(QStringLiteral("Descrição"), QStringLiteral("Contendo"), typed, CaixaLetras::Maiusculas);
    EXPECT_EQ(m.texto, QStringLiteral("WHERE Upper(\"Descrição\") LIKE :VALOR_PESQUISA "));
    EXPECT_EQ(m.valor, QStringLiteral("%AÇÃO%"));
    auto n = linhaPesquisa(QStringLiteral("Descrição"), QStringLiteral("Iniciado"), typed, CaixaLetras::Minusculas);
    EXPECT_EQ(n.texto, QStringLiteral("WHERE Lower(\"Descrição\") LIKE :VALOR_PESQUISA "));
    EXPECT_EQ(n.valor, QStringLiteral("ação%"));
    // A double quote inside the column name is doubled when the name is quoted: A"B becomes
    // "A""B".
    auto i = linhaPesquisa(QStringLiteral("A\"B"), QStringLiteral("="), typed, CaixaLetras::Identico);
    EXPECT_EQ(i.texto, QStringLiteral("WHERE \"A\"\"B\" = :VALOR_PESQUISA "));
    EXPECT_EQ(i.valor, typed);
}

TEST(SearchStatement, WhereSectionIsReplacedAndOrderKept)
{
    // The marker lines stay in place. The search line goes right after MarcadorWhere, and the
    // ORDER BY line goes right after MarcadorOrderBy.
    QStringList linhas{"SELECT T.*  FROM (", "SELECT 1 FROM DUAL", ") T ", MarcadorWhere, MarcadorOrderBy,
                       "ORDER BY \"X\""};
    substituirClausulaWhere(linhas, "WHERE A");
    substituirClausulaWhere(linhas, "WHERE B");  // the earlier search line goes away
    EXPECT_EQ(linhas, (QStringList{"SELECT T.*  FROM (", "SELECT 1 FROM DUAL", ") T ", MarcadorWhere, "WHERE B",
                                   MarcadorOrderBy, "ORDER BY \"X\""}));
    // The argument is a column name. It comes back quoted in an ORDER BY line, and each call
    // replaces the previous line, so only "W" remains.
    substituirClausulaOrderBy(linhas, "Y\"Z");
    substituirClausulaOrderBy(linhas, "W");
    EXPECT_EQ(linhas, (QStringList{"SELECT T.*  FROM (", "SELECT 1 FROM DUAL", ") T ", MarcadorWhere, "WHERE B",
                                   MarcadorOrderBy, "ORDER BY \"W\""}));
}

TEST(SearchStatement, MarkersAreFoundByTheLastLineHoldingThem)
{
    // A caller's statement may itself carry a marker text; the dialog's own
    // marker lines come later and win.
    QStringList linhas{"SELECT * FROM (", "SELECT 1 X FROM DUAL /* Clausula WHERE */", ")", MarcadorWhere,
                       MarcadorOrderBy};
    // The marker text inside the caller's SELECT is left as it was; only the line after the last
    // marker changes.
    substituirClausulaWhere(linhas, "WHERE 1 = 1");
    EXPECT_EQ(linhas.at(1), QStringLiteral("SELECT 1 X FROM DUAL /* Clausula WHERE */"));
    EXPECT_EQ(linhas.at(4), QStringLiteral("WHERE 1 = 1"));
    QStringList semMarcas{"SELECT 1 FROM DUAL"};
    // A statement without the marker lines makes both functions throw std::runtime_error.
    EXPECT_THROW(substituirClausulaWhere(semMarcas, "WHERE 1 = 1"), std::runtime_error);
    EXPECT_THROW(substituirClausulaOrderBy(semMarcas, "X"), std::runtime_error);
}
