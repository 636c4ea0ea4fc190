// Chamber and lot lists, lookup statements and the narrowing of the detail
// and summary texts at a run.
#include "data/RotinasBanco.h"
#include "platform/dataset/Query.h"
#include "reports/chamber_mapping/ChamberMappingSql.h"
#include "reports/chamber_mapping/FilterLists.h"

#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <limits>

using namespace chambermapping;

// Surrounding blanks, a sign and leading zeros are accepted within the 32-bit range. "2147483648",
// one past the maximum, is refused, and so are decimals, separators, hex forms, non-ASCII digits
// and a lone sign.
TEST(ChamberLists, IntegerConversion)
{
    const struct {
        QString text;
        std::optional<qint32> value;
    } cases[] = {
        {"12", 12}, {" 12 ", 12}, {"+4", 4}, {"-4", -4}, {"007", 7},
        {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<qint32>::min()},
        {"2147483648", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt}, {"1.0", std::nullopt},
        {"1,2", std::nullopt}, {"1 2", std::nullopt}, {"0x1F", std::nullopt}, {"$1F", std::nullopt},
        {"1); DROP TABLE X --", std::nullopt}, {"+", std::nullopt}, {"١٢", std::nullopt},
    };
    // SCOPED_TRACE labels any failure with the input text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        if (c.value) {
            EXPECT_EQ(toInteger(c.text), *c.value);
        } else {
            EXPECT_THROW(toInteger(c.text), ConversionError);
        }
    }
}

// The message quotes the input exactly as typed, trailing blank included, even though conversion
// ignores surrounding blanks.
TEST(ChamberLists, ConversionErrorNamesTheTextAsTyped)
{
    try {
        toInteger(QStringLiteral("abc "));
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'abc ' não é um valor inteiro válido"));
        EXPECT_STREQ(e.what(), "'abc ' não é um valor inteiro válido");
    }
}

// Blank lines are skipped and kept lines are trimmed and joined with commas, duplicates included,
// so {"3","", " 12","3"} gives "3,12,3". The first bad line throws and names "2a", so "zz" is
// never reached.
TEST(ChamberLists, MontarListaCamarasSkipsBlankLinesAndStopsAtTheFirstBadLine)
{
    EXPECT_EQ(chamberCodeList({}), QString());
    EXPECT_EQ(chamberCodeList({"", "  ", "\t"}), QString());
    EXPECT_EQ(chamberCodeList({"3", "", " 12", "3"}), QStringLiteral("3,12,3"));
    try {
        chamberCodeList({"1", "2a", "zz"});
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'2a' não é um valor inteiro válido"));
    }
}

// Doubles without a fraction, 64-bit integers beyond the int32 range and numeric text are
// accepted. A fraction, NaN, a double too large for an integer, a null variant and non-numeric
// text all throw ConversionError.
TEST(ChamberLists, IdentifiersFromTheDatabaseMustBeWholeNumbers)
{
    EXPECT_EQ(integerValue(QVariant(12.0)), 12);
    EXPECT_EQ(integerValue(QVariant(qlonglong(5000000000))), 5000000000LL);
    EXPECT_EQ(integerValue(QVariant(QStringLiteral("42"))), 42);
    EXPECT_THROW(integerValue(QVariant(1.5)), ConversionError);
    EXPECT_THROW(integerValue(QVariant(std::nan(""))), ConversionError);
    EXPECT_THROW(integerValue(QVariant(1e300)), ConversionError);
    EXPECT_THROW(integerValue(QVariant()), ConversionError);
    EXPECT_THROW(integerValue(QVariant(QStringLiteral("1) OR (1=1"))), ConversionError);
}

// sqlStringLiteral wraps the text in single quotes and doubles each quote inside it: a'b''c has
// three quotes, and each one becomes two. shortDateText gives dd/MM/yyyy, or empty text for a null
// date.
TEST(LookupSql, DateAndCompanyAreLiteralsOfTheirOwnKind)
{
    EXPECT_EQ(sqlStringLiteral(QStringLiteral("05/03/2026")), QStringLiteral("'05/03/2026'"));
    EXPECT_EQ(sqlStringLiteral(QStringLiteral("a'b''c")), QStringLiteral("'a''b''''c'"));
    EXPECT_EQ(sqlStringLiteral(QString()), QStringLiteral("''"));
    EXPECT_EQ(shortDateText(QDate(2026, 3, 5)), QStringLiteral("05/03/2026"));
    EXPECT_EQ(shortDateText(QDate()), QString());
    // sqlNumberText drops a zero fraction, always uses a dot, and throws invalid_argument for NaN
    // or infinity.
    EXPECT_EQ(sqlNumberText(12.0), QStringLiteral("12"));
    EXPECT_EQ(sqlNumberText(-3.0), QStringLiteral("-3"));
    EXPECT_EQ(sqlNumberText(2.5), QStringLiteral("2.5"));  // never the locale's comma
    EXPECT_THROW(sqlNumberText(std::nan("")), std::invalid_argument);
    EXPECT_THROW(sqlNumberText(std::numeric_limits<double>::infinity()), std::invalid_argument);
}

TEST(LookupSql, ChamberAndLotStatementsCarryCompanyAndDate)
{
    const QDate day(2026, 3, 5);
    // The company arrives as a double, and 7.0 is printed as 7 inside the statement.
    const QStringList chamber = chamberLookupSql(7.0, day);
    const QString chamberText = chamber.join(QLatin1Char('\n'));
    // Statements are lists of lines. The first and last lines are checked exactly, and the rest by
    // substring on the text joined with newlines.
    EXPECT_EQ(chamber.first(), QStringLiteral("SELECT 0 SEL,"));
    EXPECT_TRUE(chamberText.contains(QStringLiteral("A.CODIGO_EMPRESA = 7\n")));
    EXPECT_TRUE(chamberText.contains(QStringLiteral("H.DATA_ABATE = '05/03/2026')")));
    EXPECT_TRUE(chamberText.contains(QStringLiteral("C.TIPO_CAMARA = 'C'")));
    EXPECT_TRUE(chamberText.contains(QStringLiteral(
        "C.CODIGO_CAMARA NOT IN (SELECT NUMERO FROM ZOLTA.CLAUSULA_IN C WHERE C.CHAVE = 1)")));
    EXPECT_EQ(chamber.last(), QStringLiteral(" ORDER BY C.CODIGO_CAMARA ASC"));

    const QStringList lot = lotLookupSql(7.0, day);
    const QString lotText = lot.join(QLatin1Char('\n'));
    EXPECT_TRUE(lotText.contains(QStringLiteral("o.codigo_empresa = 7\n")));
    EXPECT_TRUE(lotText.contains(QStringLiteral("l.data = '05/03/2026'\n")));
    EXPECT_TRUE(lotText.contains(QStringLiteral(
        "'( '||l.sequencia||' )'||zolta_pec.pkg_lote_abate.nome_pecuarista_lote(l.id_lote_abate)||' - '||"
        "zolta_pec.pkg_lote_abate.propriedade_rural_lote(l.id_lote_abate)")));
    EXPECT_TRUE(lotText.contains(QStringLiteral(
        "not exists (select 1 from zolta.clausula_in c where c.chave = 4 and c.numero = l.sequencia)")));
    EXPECT_EQ(lot.last(), QStringLiteral(" order by l.sequencia"));
    // The lot statement has no filter on an active flag.
    EXPECT_FALSE(lotText.contains(QStringLiteral("ativo"), Qt::CaseInsensitive));

    // Each click rebuilds the text from its own arguments.
    EXPECT_TRUE(chamberLookupSql(9.0, QDate(2026, 12, 31)).join('\n').contains(QStringLiteral("'31/12/2026'")));
    // A second call with another date carries no trace of the first call's date.
    EXPECT_FALSE(chamberLookupSql(9.0, QDate(2026, 12, 31)).join('\n').contains(QStringLiteral("05/03/2026")));
    // An empty date editor offers no chamber: the literal is '' (NULL).
    EXPECT_TRUE(chamberLookupSql(7.0, QDate()).join('\n').contains(QStringLiteral("H.DATA_ABATE = '')")));

    // The destination statement takes no arguments, so it does not vary between calls.
    const QString destination = destinationLookupSql().join(QLatin1Char('\n'));
    EXPECT_TRUE(destination.contains(QStringLiteral(
        "not exists (select 1 from zolta.clausula_in c where c.chave = 3 and c.caracter = d.sigla)")));
    EXPECT_TRUE(destination.contains(QStringLiteral("d.tipo_destino = 'P'")));
    EXPECT_TRUE(destination.endsWith(QStringLiteral("order by prioridade")));
}

TEST(LookupSql, CompanyParameters)
{
    // With true, the band-per-half column is added to the select list. With false, only the first
    // line differs.
    EXPECT_EQ(companyParametersSql(true),
              (QStringList{"select data_emissao_relatorio, utiliza_desclassificacao_banda",
                           "  from zolta_pec.parametros", "  where codigo_empresa = :codigo_empresa"}));
    EXPECT_EQ(companyParametersSql(false).first(), QStringLiteral("select data_emissao_relatorio"));
    EXPECT_EQ(companyParametersSql(false).mid(1), companyParametersSql(true).mid(1));
}

TEST(DetailNarrowing, EveryBranchOfTheStoredTextIsNarrowedAndNothingElse)
{
    // storedSqlLines gives the design-time text of the named query, line by line.
    const QStringList design = storedSqlLines(QStringLiteral("Q_Classificado"));
    // Each line that carries :ID_CAMARA has the parameter replaced by an IN list in the given
    // order, and the line count stays the same.
    const QStringList narrowed = narrowDetailToChambers(design, {12, 3, 40});
    ASSERT_EQ(narrowed.size(), design.size());
    int changed = 0;
    for (qsizetype i = 0; i < design.size(); ++i) {
        if (design[i] == narrowed[i])
            continue;
        ++changed;
        EXPECT_EQ(design[i].trimmed(), QStringLiteral("AND E.ID_CAMARA = :ID_CAMARA"));
        EXPECT_EQ(narrowed[i].trimmed(), QStringLiteral("AND E.ID_CAMARA IN (12,3,40)"));
    }
    // The stored Q_Classificado text has exactly four lines with the parameter, and none are left
    // after narrowing.
    EXPECT_EQ(changed, 4);
    EXPECT_FALSE(narrowed.join('\n').contains(QStringLiteral(":ID_CAMARA"), Qt::CaseInsensitive));
}

TEST(DetailNarrowing, MatchIgnoresCaseAndEachRunStartsFromTheDesignText)
{
    // Matching ignores case and works on plain text, so in ":ID_CAMARA_B" the parameter part is
    // replaced and "_B" stays after the list.
    const QStringList design = {"SELECT 1", "  FROM X E", " WHERE E.ID = :id_Camara", "   AND E.K = :ID_CAMARA",
                                "   AND E.J = :ID_CAMARA_B"};
    EXPECT_EQ(narrowDetailToChambers(design, {1}),
              (QStringList{"SELECT 1", "  FROM X E", " WHERE E.ID IN (1)", "   AND E.K IN (1)",
                           "   AND E.J IN (1)_B"}));
    // A second run with other chambers must not see the first run's list.
    const QStringList stored = storedSqlLines(QStringLiteral("Q_Classificado"));
    // Both runs start from the same stored lines. The input is a const list, so each result holds
    // only its own chamber list.
    const QString first = narrowDetailToChambers(stored, {1, 2}).join('\n');
    const QString second = narrowDetailToChambers(stored, {5}).join('\n');
    EXPECT_EQ(second.count(QStringLiteral("IN (5)")), 4);
    EXPECT_FALSE(second.contains(QStringLiteral("IN (1,2)")));
    EXPECT_EQ(first.count(QStringLiteral("IN (1,2)")), 4);
    // An empty chamber list throws instead of producing "IN ()".
    EXPECT_THROW(narrowDetailToChambers(stored, {}), std::invalid_argument);
}

// Oracle takes at most 1,000 values in one IN list: a larger chamber list is
// refused before any statement, in the user's words, at every size past it.
TEST(ChamberLists, MoreThanAThousandChambersAreRefusedInPortuguese)
{
    const QStringList stored = storedSqlLines(QStringLiteral("Q_Classificado"));
    // The sizes sit on both sides of the 1000-value limit: 1000 passes and 1001 is refused.
    for (int count : {1, 999, 1000, 1001, 1500, 20000}) {
        QList<qint64> ids;
        for (int i = 1; i <= count; ++i)
            ids << i;
        // The summary condition takes the comma-joined text, while the detail takes the integer
        // list.
        const QString list = joinIntegers(ids, QStringLiteral(","));
        if (count <= 1000) {
            EXPECT_NO_THROW(narrowDetailToChambers(stored, ids)) << count;
            EXPECT_NO_THROW(summaryChamberCondition(list)) << count;
            continue;
        }
        // Both builders go through the same loop, and each must throw TooManyChambers for every
        // size above 1000.
        for (const auto& attempt : std::initializer_list<std::function<void()>>{
                 [&] { narrowDetailToChambers(stored, ids); }, [&] { summaryChamberCondition(list); }}) {
            try {
                attempt();
                ADD_FAILURE() << count << " câmaras aceitas";
            } catch (const TooManyChambers& e) {
                // The message must contain the actual count and the limit, and must end with the
                // database error code.
                const QString text = e.message();
                EXPECT_TRUE(text.contains(QString::number(count))) << text.toStdString();
                EXPECT_TRUE(text.contains(QStringLiteral("no máximo 1000"))) << text.toStdString();
                EXPECT_TRUE(text.endsWith(QStringLiteral("(ORA-01795)"))) << text.toStdString();
            }
        }
    }
}

TEST(SummaryNarrowing, MarkerReplacedAndOtherLinesLeftAlone)
{
    const QStringList original = storedSqlLines(QStringLiteral("Q_Resumo"));
    // The condition text is exact, including the leading and trailing blanks that keep it apart
    // from the words around it.
    EXPECT_EQ(summaryChamberCondition(chamberCodeList({" 4", "", "11"})),
              QStringLiteral(" AND C.CODIGO_CAMARA IN ( 4,11 ) "));

    // As a run narrows it: the condition put at the marker of the stored text.
    dataset::Query resumo;
    resumo.setSql(original);
    // ReplaceInSQL puts the condition at each occurrence of kChamberMarker in the query's lines.
    // Each changed line must equal the original with only the marker replaced, and must have held
    // nothing but the marker.
    ReplaceInSQL(resumo, kChamberMarker, summaryChamberCondition(QStringLiteral("4,11")));
    const QStringList narrowed = resumo.sql();
    ASSERT_EQ(narrowed.size(), original.size());
    int changed = 0;
    for (qsizetype i = 0; i < original.size(); ++i) {
        if (original[i] == narrowed[i])
            continue;
        ++changed;
        QString expected = original[i];
        expected.replace(kChamberMarker, QStringLiteral(" AND C.CODIGO_CAMARA IN ( 4,11 ) "));
        EXPECT_EQ(narrowed[i], expected);
        EXPECT_EQ(original[i].trimmed(), kChamberMarker);
    }
    // The stored Q_Resumo text has four marker lines.
    EXPECT_EQ(changed, 4);
}

// Blank lines are dropped, but the kept lines are not trimmed. The flag is 1 when any value
// remains, and the header joins the values with ", ", so {" UE ","CHI","UE"} gives " UE , CHI,
// UE". With no values, the header is "<Todas>".
TEST(FilterLists, DestinationsKeepTheLineAsTyped)
{
    const struct {
        QStringList lines;
        QStringList values;
        qint16 flag;
        QString header;
    } cases[] = {
        {{}, {}, 0, "<Todas>"},
        {{"", "  ", "\t"}, {}, 0, "<Todas>"},
        {{"UE"}, {"UE"}, 1, "UE"},
        {{" UE ", "", "CHI", "UE"}, {" UE ", "CHI", "UE"}, 1, " UE , CHI, UE"},
    };
    for (const auto& c : cases) {
        const DestinationFilter f = destinationFilter(c.lines);
        EXPECT_EQ(f.values, c.values);
        EXPECT_EQ(f.flag, c.flag);
        EXPECT_EQ(f.headerText, c.header);
    }
}

TEST(FilterLists, LotsAreIntegersButPrintedAsTyped)
{
    // Values are converted to integers, with blanks ignored, but the header uses the lines as
    // typed: " 3" and "12 " give " 3, 12 ".
    const LotFilter f = lotFilter({" 3", "", "12 "});
    EXPECT_EQ(f.values, (QList<qint64>{3, 12}));
    EXPECT_EQ(f.flag, 1);
    EXPECT_EQ(f.headerText, QStringLiteral(" 3, 12 "));
    const LotFilter none = lotFilter({" "});
    EXPECT_TRUE(none.values.isEmpty());
    EXPECT_EQ(none.flag, 0);
    EXPECT_EQ(none.headerText, QStringLiteral("<Todas>"));
    // One bad line makes the whole filter throw.
    EXPECT_THROW(lotFilter({"3", "lote 4"}), ConversionError);
}

TEST(FilterLists, MemoStateLabel)
{
    // A memo that is empty or only blanks gives the all-label of the chosen gender. Any content
    // gives empty text.
    EXPECT_EQ(memoStateText(QStringLiteral(" \n\t\n"), kAllMasculine), QStringLiteral("<Todos>"));
    EXPECT_EQ(memoStateText(QString(), kAllFeminine), QStringLiteral("<Todas>"));
    EXPECT_EQ(memoStateText(QStringLiteral("\n12\n"), kAllFeminine), QString());
}
