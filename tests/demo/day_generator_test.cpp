// Invariants of generated slaughter days, checked with plain SQL.
#include "SqliteTestHelpers.h"

#include "demo/DayGenerator.h"
#include "demo/HostRoutines.h"
#include "demo/HostSchema.h"
#include "demo/RoleHash.h"

#include <QByteArray>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

using demotest::Cell;
using demotest::Connection;
using demotest::count;
using demotest::rows;
using demotest::value;

namespace {

using namespace std::chrono;

constexpr const char* kPassword = "SENHA9DE9TESTE9QUE9NAO9VAZA9";
constexpr const char* kDay = "2024-03-05 00:00:00";

demo::DayOptions smallDay(std::uint32_t seed = 11)
{
    demo::DayOptions o;
    o.date = year_month_day{year{2024}, month{3}, day{5}};
    o.seed = seed;
    o.lines = 4;
    o.chambers = 9;
    o.carcasses = 160;
    o.rolePassword = kPassword;
    return o;
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string scratch(const std::string& name)
{
    return std::filesystem::absolute(name).string();
}

// A small day per seed: the cases the report must meet have to be there
// whatever the draws.
class GeneratedDay : public ::testing::TestWithParam<std::uint32_t> {
protected:
    void SetUp() override
    {
        path_ = scratch("generated_day_" + std::to_string(GetParam()) + ".db");
        auto& cached = summaries()[GetParam()];
        if (!cached)
            cached = demo::writeDemoDatabase(path_, smallDay(GetParam()));
        summary_ = *cached;
        db_ = Connection(path_);
    }

    static std::map<std::uint32_t, std::optional<demo::DaySummary>>& summaries()
    {
        static std::map<std::uint32_t, std::optional<demo::DaySummary>> cache;
        return cache;
    }

    std::string path_;
    demo::DaySummary summary_;
    Connection db_;
};

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedDay, ::testing::Values(11u, 12u, 2024u, 4000000000u));

TEST(DayGenerator, SameArgumentsGiveTheSameFile)
{
    const std::string a = scratch("same_a.db");
    const std::string b = scratch("same_b.db");
    const std::string c = scratch("other_seed.db");
    demo::writeDemoDatabase(a, smallDay(5));
    demo::writeDemoDatabase(b, smallDay(5));
    demo::writeDemoDatabase(c, smallDay(6));
    const std::string bytes = fileBytes(a);
    ASSERT_GT(bytes.size(), 4096u);
    EXPECT_TRUE(bytes == fileBytes(b)) << "two runs with the same arguments differ";

    // Another seed gives another day, not just another file.
    Connection first(a);
    Connection other(c);
    const std::string tags = "SELECT group_concat(NUMERO_BRINCO) FROM (SELECT NUMERO_BRINCO FROM REGISTRO_ABATE ORDER BY ID_REGISTRO_ABATE)";
    EXPECT_NE(value(first, tags), value(other, tags));
    EXPECT_EQ(count(first, "SELECT COUNT(*) FROM REGISTRO_ABATE WHERE DATA_ABATE = '2024-03-05 00:00:00'"),
              count(other, "SELECT COUNT(*) FROM REGISTRO_ABATE WHERE DATA_ABATE = '2024-03-05 00:00:00'"));
}

TEST(DayGenerator, ReplacesAnExistingFile)
{
    const std::string path = scratch("replaced.db");
    {
        std::ofstream junk(path, std::ios::binary);
        junk << "not a database";
    }
    demo::writeDemoDatabase(path, smallDay());
    Connection db(path);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM EMPRESA"), 4);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(DayGenerator, RejectsOptionsOutOfRange)
{
    struct Case {
        const char* what;
        void (*change)(demo::DayOptions&);
    };
    const Case cases[] = {
        {"no lines", [](demo::DayOptions& o) { o.lines = 0; }},
        {"no chambers", [](demo::DayOptions& o) { o.chambers = 0; }},
        {"no carcasses", [](demo::DayOptions& o) { o.carcasses = 0; }},
        {"negative carcasses", [](demo::DayOptions& o) { o.carcasses = -5; }},
        {"impossible date", [](demo::DayOptions& o) { o.date = year_month_day{year{2023}, month{2}, day{29}}; }},
        {"empty password", [](demo::DayOptions& o) { o.rolePassword.clear(); }},
    };
    for (const Case& k : cases) {
        demo::DayOptions o = smallDay();
        k.change(o);
        Connection db(":memory:");
        demo::createSchema(db);
        EXPECT_THROW(demo::generateDay(db, o), std::invalid_argument) << k.what;
    }
}

TEST_P(GeneratedDay, HasTheRequestedCarcassesOverTheRequestedLines)
{
    EXPECT_EQ(count(db_, "SELECT COUNT(*) FROM REGISTRO_ABATE WHERE DATA_ABATE = '2024-03-05 00:00:00'"), 160);
    EXPECT_EQ(summary_.carcasses, 160);
    // Four active slaughter lines receive the day's animals.
    EXPECT_EQ(count(db_, "SELECT COUNT(DISTINCT OC.ID_LINHA_PRODUCAO) FROM REGISTRO_ABATE R"
                         " JOIN LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE"
                         " JOIN ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"
                         " WHERE R.DATA_ABATE = '2024-03-05 00:00:00'"),
              4);
    // The day before is there too, so a date filter has something to leave out.
    EXPECT_GT(count(db_, "SELECT COUNT(*) FROM REGISTRO_ABATE WHERE DATA_ABATE = '2024-03-04 00:00:00'"), 0);
    EXPECT_EQ(count(db_, "SELECT COUNT(*) FROM REGISTRO_ABATE WHERE DATA_ABATE NOT IN ('2024-03-04 00:00:00', '2024-03-05 00:00:00')"), 0);
}

TEST_P(GeneratedDay, BothWaysOfJudgingHalvesSlaughterThatDay)
{
    const auto modes = rows(db_,
        "SELECT DISTINCT R.CODIGO_EMPRESA, P.CODIGO_EMPRESA IS NOT NULL, IFNULL(P.UTILIZA_DESCLASSIFICACAO_BANDA, 0)"
        " FROM REGISTRO_ABATE R LEFT JOIN PARAMETROS P ON P.CODIGO_EMPRESA = R.CODIGO_EMPRESA"
        " WHERE R.DATA_ABATE = '2024-03-05 00:00:00' ORDER BY 1");
    const std::vector<std::vector<Cell>> expected = {{"1", "1", "1"}, {"2", "1", "0"}, {"3", "0", "0"}};
    EXPECT_EQ(modes, expected) << "a company per half, one whole carcass, one without parameters";
    EXPECT_EQ(count(db_, "SELECT COUNT(DISTINCT DATA_EMISSAO_RELATORIO) FROM PARAMETROS"), 2);
}

TEST_P(GeneratedDay, RecordsHangTogetherWithinTheirCompany)
{
    // Lot, purchase order, line and the record's company agree.
    EXPECT_EQ(count(db_,
        "SELECT COUNT(*) FROM REGISTRO_ABATE R"
        " LEFT JOIN LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE"
        " LEFT JOIN ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"
        " LEFT JOIN LINHA_PRODUCAO LP ON LP.ID_LINHA_PRODUCAO = OC.ID_LINHA_PRODUCAO"
        " WHERE LP.ID_LINHA_PRODUCAO IS NULL OR LP.TIPO_PROCESSO <> 'M' OR LP.ATIVA <> 1"
        "    OR OC.CODIGO_EMPRESA <> R.CODIGO_EMPRESA OR LP.CODIGO_EMPRESA <> R.CODIGO_EMPRESA"
        "    OR L.DATA <> R.DATA_ABATE"),
        0);
    // Both halves hang in chambers of the record's own company.
    for (const char* column : {"ID_ENDERECO_ALMOXARIFADO", "ID_ENDERECO_ALMOXARIFADO_B"}) {
        EXPECT_EQ(count(db_, std::string("SELECT COUNT(*) FROM REGISTRO_ABATE R"
                                         " JOIN ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = R.") + column +
                                 " JOIN ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO"
                                 " WHERE E.ID_CAMARA IS NULL OR A.CODIGO_EMPRESA <> R.CODIGO_EMPRESA"),
                  0)
            << column;
    }
    EXPECT_EQ(count(db_, "SELECT COUNT(*) FROM REGISTRO_ABATE WHERE ID_ENDERECO_ALMOXARIFADO IS NULL"), 0);
    // Typifications: one per half, labelled with its half.
    EXPECT_EQ(count(db_, "SELECT COUNT(*) FROM REGISTRO_ABATE R"
                         " LEFT JOIN TIPIFICACAO_GADO TA ON TA.ID_TIPIFICACAO_GADO = R.ID_TIPIFICACAO"
                         " LEFT JOIN TIPIFICACAO_GADO TB ON TB.ID_TIPIFICACAO_GADO = R.ID_TIPIFICACAO_B"
                         " WHERE TA.BANDA IS NOT 'A' OR TB.BANDA IS NOT 'B'"),
              0);
    // Lot sequences are unique within a company's day and start at 1.
    EXPECT_EQ(count(db_, "SELECT COUNT(*) FROM (SELECT OC.CODIGO_EMPRESA, L.DATA, L.SEQUENCIA FROM LOTE_ABATE L"
                         " JOIN ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"
                         " GROUP BY 1, 2, 3 HAVING COUNT(*) > 1)"),
              0);
    EXPECT_EQ(count(db_, "SELECT MIN(SEQUENCIA) FROM LOTE_ABATE"), 1);
    // Slaughter sequences count up per line and day.
    EXPECT_EQ(count(db_, "SELECT COUNT(*) FROM (SELECT OC.ID_LINHA_PRODUCAO, R.DATA_ABATE FROM REGISTRO_ABATE R"
                         " JOIN LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE"
                         " JOIN ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"
                         " GROUP BY 1, 2 HAVING MIN(R.SEQUENCIA_ABATE) <> 1 OR MAX(R.SEQUENCIA_ABATE) <> COUNT(*)"
                         "   OR COUNT(DISTINCT R.SEQUENCIA_ABATE) <> COUNT(*))"),
              0);
}

TEST_P(GeneratedDay, SecondHalvesWithAndWithoutAddressOfTheirOwn)
{
    const std::string perHalf = " FROM REGISTRO_ABATE R WHERE R.CODIGO_EMPRESA = 1 AND R.DATA_ABATE = '2024-03-05 00:00:00'";
    // Almost every second half has its own address; a few hang with the first half.
    const auto without = count(db_, "SELECT COUNT(*)" + perHalf + " AND R.ID_ENDERECO_ALMOXARIFADO_B IS NULL");
    const auto with = count(db_, "SELECT COUNT(*)" + perHalf + " AND R.ID_ENDERECO_ALMOXARIFADO_B IS NOT NULL");
    EXPECT_GT(without, 0);
    EXPECT_GT(with, 0);
    EXPECT_GE(with, 8 * without);
    // Some second halves hang in another chamber than their first half.
    EXPECT_GT(count(db_, "SELECT COUNT(*) FROM REGISTRO_ABATE R"
                         " JOIN ENDERECO_ALMOXARIFADO EA ON EA.ID_ENDERECO_ALMOXARIFADO = R.ID_ENDERECO_ALMOXARIFADO"
                         " JOIN ENDERECO_ALMOXARIFADO EB ON EB.ID_ENDERECO_ALMOXARIFADO = R.ID_ENDERECO_ALMOXARIFADO_B"
                         " WHERE EA.ID_CAMARA <> EB.ID_CAMARA"),
              0);
}

TEST_P(GeneratedDay, ChambersOfEveryKindAndState)
{
    const std::string dayHalves =
        "SELECT C.TIPO_CAMARA, C.ATIVO, COUNT(*) FROM REGISTRO_ABATE R"
        " JOIN ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = R.ID_ENDERECO_ALMOXARIFADO"
        " JOIN CAMARA C ON C.ID_CAMARA = E.ID_CAMARA WHERE R.DATA_ABATE = '2024-03-05 00:00:00'"
        " GROUP BY 1, 2 ORDER BY 1, 2";
    const auto kinds = rows(db_, dayHalves);
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& row : kinds)
        seen.emplace(*row[0], *row[1]);
    EXPECT_TRUE(seen.count({"C", "1"})) << "active chill chambers hold the day";
    EXPECT_TRUE(seen.count({"C", "0"})) << "a switched-off chill chamber holds a few";
    EXPECT_TRUE(seen.count({"S", "1"})) << "the holding chamber holds some rendering carcasses";
    EXPECT_EQ(count(db_, "SELECT COUNT(*) FROM CAMARA WHERE TIPO_CAMARA = 'C'"), 9);
    // Key, code and number of a chamber differ, so a query that mixes them up shows it.
    EXPECT_EQ(count(db_, "SELECT COUNT(*) FROM CAMARA C, CAMARA D WHERE C.ID_CAMARA IN (D.CODIGO_CAMARA, D.NUMERO_CAMARA)"
                         " OR C.CODIGO_CAMARA = D.NUMERO_CAMARA"),
              0);
    EXPECT_GT(count(db_, "SELECT COUNT(*) FROM CAMARA WHERE TIPO_CAMARA NOT IN ('C', 'S')"), 0);
    EXPECT_GT(count(db_, "SELECT COUNT(*) FROM ENDERECO_ALMOXARIFADO WHERE ID_CAMARA IS NULL"), 0);

    const std::string openedToday = " FROM HISTORICO_ABERTURA_CAMARA H JOIN CAMARA C ON C.ID_CAMARA = H.ID_CAMARA"
                                    " WHERE H.DATA_ABATE = '2024-03-05 00:00:00' AND C.TIPO_CAMARA = 'C'";
    EXPECT_GT(count(db_, "SELECT COUNT(*)" + openedToday + " AND H.DATA_FECHAMENTO_CAMARA IS NULL"), 0);
    EXPECT_GT(count(db_, "SELECT COUNT(*)" + openedToday + " AND H.DATA_FECHAMENTO_CAMARA IS NOT NULL"), 0);
    EXPECT_EQ(count(db_, "SELECT COUNT(DISTINCT IFNULL(H.MATURACAO, -1))" + openedToday), 3) << "1, 0 and null";
    EXPECT_EQ(count(db_, "SELECT COUNT(*) FROM (SELECT H.ID_CAMARA" + openedToday + " GROUP BY 1 HAVING COUNT(*) > 1)"), 0)
        << "one opening per chamber and day";
    // A chamber holds the day's carcasses without an opening for the day, and
    // another was opened but holds none of them.
    const std::string holding = "SELECT E.ID_CAMARA FROM REGISTRO_ABATE R JOIN ENDERECO_ALMOXARIFADO E"
                                " ON E.ID_ENDERECO_ALMOXARIFADO = R.ID_ENDERECO_ALMOXARIFADO"
                                " WHERE R.DATA_ABATE = '2024-03-05 00:00:00'";
    EXPECT_GT(count(db_, "SELECT COUNT(*) FROM CAMARA C WHERE C.TIPO_CAMARA = 'C' AND C.ATIVO = 1"
                         " AND C.ID_CAMARA IN (" + holding + ") AND C.ID_CAMARA NOT IN (SELECT H.ID_CAMARA" + openedToday + ")"),
              0);
    EXPECT_GT(count(db_, "SELECT COUNT(*) FROM CAMARA C WHERE C.ID_CAMARA NOT IN (" + holding + ")"
                         " AND C.ID_CAMARA IN (SELECT H.ID_CAMARA" + openedToday + ")"),
              0);
    // Closing comes after opening.
    EXPECT_EQ(count(db_, "SELECT COUNT(*) FROM HISTORICO_ABERTURA_CAMARA WHERE DATA_FECHAMENTO_CAMARA <= DATA_ABERTURA_CAMARA"), 0);
}

TEST_P(GeneratedDay, LinesOfEveryKind)
{
    const auto lines = rows(db_, "SELECT TIPO_PROCESSO, ATIVA, COUNT(*) FROM LINHA_PRODUCAO GROUP BY 1, 2");
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& row : lines)
        seen.emplace(*row[0], *row[1]);
    EXPECT_TRUE(seen.count({"M", "1"}));
    EXPECT_TRUE(seen.count({"M", "0"}));
    EXPECT_GT(count(db_, "SELECT COUNT(*) FROM LINHA_PRODUCAO WHERE TIPO_PROCESSO <> 'M'"), 0);
    // A unit the user may not see has an active slaughter line.
    EXPECT_GT(count(db_, "SELECT COUNT(*) FROM LINHA_PRODUCAO L JOIN PERMISSAO_EMPRESA P ON P.CODIGO_EMPRESA = L.CODIGO_EMPRESA"
                         " WHERE L.TIPO_PROCESSO = 'M' AND L.ATIVA = 1 AND P.PERMITIDO = 0"),
              0);
    // Inspection heading: line's own data, only the place, or neither.
    const std::string active = " FROM LINHA_PRODUCAO WHERE TIPO_PROCESSO = 'M' AND ATIVA = 1 AND ";
    EXPECT_GT(count(db_, "SELECT COUNT(*)" + active + "SIF IS NOT NULL AND LOCAL_PRODUCAO IS NOT NULL"), 0);
    EXPECT_GT(count(db_, "SELECT COUNT(*)" + active + "SIF IS NULL AND LOCAL_PRODUCAO IS NOT NULL"), 0);
    EXPECT_GT(count(db_, "SELECT COUNT(*)" + active + "SIF IS NULL AND LOCAL_PRODUCAO IS NULL"), 0);
}

TEST_P(GeneratedDay, RenderingAndConformingDestinations)
{
    EXPECT_GT(count(db_, "SELECT COUNT(*) FROM TIPIFICACAO_GADO WHERE GRAXARIA = 1"), 0);
    EXPECT_EQ(count(db_, "SELECT COUNT(*) FROM TIPIFICACAO_GADO WHERE GRAXARIA = 1 AND MOTIVO_DESCLASSIFICACAO IS NOT 'GRAX'"), 0);
    // A reason on a half kept for consumption must not be mistaken for rendering.
    EXPECT_GT(count(db_, "SELECT COUNT(*) FROM TIPIFICACAO_GADO WHERE GRAXARIA = 0 AND MOTIVO_DESCLASSIFICACAO IS NOT NULL"), 0);
    // A half sent to rendering conforms to no market.
    EXPECT_EQ(count(db_, "SELECT COUNT(*) FROM DESTINO_ABATE_CONFORME X JOIN REGISTRO_ABATE R ON R.ID_REGISTRO_ABATE = X.ID_REGISTRO_ABATE"
                         " JOIN TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = CASE X.BANDA WHEN 'A' THEN R.ID_TIPIFICACAO ELSE R.ID_TIPIFICACAO_B END"
                         " WHERE T.GRAXARIA = 1"),
              0);
    // Nor to one whose pH limit the half exceeds, nor to an inactive one.
    EXPECT_EQ(count(db_, "SELECT COUNT(*) FROM DESTINO_ABATE_CONFORME X JOIN REGISTRO_ABATE R ON R.ID_REGISTRO_ABATE = X.ID_REGISTRO_ABATE"
                         " JOIN TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = CASE X.BANDA WHEN 'A' THEN R.ID_TIPIFICACAO ELSE R.ID_TIPIFICACAO_B END"
                         " JOIN DESTINO_ABATE D ON D.ID_DESTINO_ABATE = X.ID_DESTINO_ABATE"
                         " WHERE T.PH > D.LIMITE_PH OR D.ATIVO = 0"),
              0);
    EXPECT_EQ(count(db_, "SELECT COUNT(*) FROM DESTINO_ABATE_CONFORME WHERE BANDA NOT IN ('A', 'B')"), 0);
    // Destinations recorded in the chamber and at the final classification exist, and the
    // chamber's differs from the final one where it is set.
    EXPECT_GT(count(db_, "SELECT COUNT(*) FROM REGISTRO_ABATE WHERE PROCEDENCIA_CAMARA IS NOT NULL"), 0);
    EXPECT_GT(count(db_, "SELECT COUNT(*) FROM REGISTRO_ABATE WHERE PROCEDENCIA_CLASSFINAL IS NULL"), 0);
    EXPECT_EQ(count(db_, "SELECT COUNT(*) FROM REGISTRO_ABATE WHERE PROCEDENCIA_CAMARA = PROCEDENCIA_CLASSFINAL"), 0);
    // A declassified record's reason is a known one.
    EXPECT_EQ(count(db_, "SELECT COUNT(*) FROM REGISTRO_ABATE R WHERE R.MOTIVO_DESCLASSIFICACAO IS NOT NULL"
                         " AND NOT EXISTS (SELECT 1 FROM MOTIVO_DESCLASSIFICACAO M WHERE M.SIGLA = R.MOTIVO_DESCLASSIFICACAO)"),
              0);
}

TEST_P(GeneratedDay, DestinationCatalogue)
{
    EXPECT_GT(count(db_, "SELECT COUNT(*) FROM DESTINO_ABATE WHERE TIPO_DESTINO = 'P' AND PRIORIDADE IS NOT NULL AND LIMITE_PH IS NOT NULL AND ATIVO = 1"), 3);
    EXPECT_GT(count(db_, "SELECT COUNT(*) FROM DESTINO_ABATE WHERE TIPO_DESTINO = 'P' AND ATIVO = 0"), 0);
    EXPECT_GT(count(db_, "SELECT COUNT(*) FROM DESTINO_ABATE WHERE TIPO_DESTINO <> 'P'"), 0);
    EXPECT_GT(count(db_, "SELECT COUNT(*) FROM (SELECT PRIORIDADE FROM DESTINO_ABATE WHERE TIPO_DESTINO = 'P' GROUP BY 1 HAVING COUNT(*) > 1)"), 0)
        << "two markets share a priority, so the code decides their order";
}

TEST_P(GeneratedDay, AnomalyHistoryMatchesEachCompanysWayOfJudging)
{
    // Per-half companies record 'A' and 'B', the others the whole carcass 'AB'.
    EXPECT_EQ(count(db_, "SELECT COUNT(*) FROM HISTORICO_ANOMALIA H JOIN REGISTRO_ABATE R ON R.ID_REGISTRO_ABATE = H.ID_REGISTRO_ABATE"
                         " LEFT JOIN PARAMETROS P ON P.CODIGO_EMPRESA = R.CODIGO_EMPRESA"
                         " WHERE H.BANDA <> CASE WHEN IFNULL(P.UTILIZA_DESCLASSIFICACAO_BANDA, 0) = 1 THEN H.BANDA ELSE 'AB' END"
                         "    OR (IFNULL(P.UTILIZA_DESCLASSIFICACAO_BANDA, 0) = 1 AND H.BANDA NOT IN ('A', 'B'))"),
              0);
    const std::string history = " FROM HISTORICO_ANOMALIA H LEFT JOIN V_DESCRICAO_PONTO_CONTROLE V ON V.PONTO_CONTROLE = H.PONTO_CONTROLE WHERE ";
    EXPECT_GT(count(db_, "SELECT COUNT(*)" + history + "V.ORDEM < 7 AND H.RESULTADO_CLASSIFICACAO IN ('NR', 'NE')"), 0);
    EXPECT_GT(count(db_, "SELECT COUNT(*)" + history + "V.ORDEM < 7 AND H.RESULTADO_CLASSIFICACAO NOT IN ('NR', 'NE')"), 0);
    EXPECT_GT(count(db_, "SELECT COUNT(*)" + history + "V.ORDEM = 7"), 0);
    EXPECT_GT(count(db_, "SELECT COUNT(*)" + history + "H.PONTO_CONTROLE = 'CAM' AND H.RESULTADO_CLASSIFICACAO = 'NR'"), 0);
    EXPECT_GT(count(db_, "SELECT COUNT(*)" + history + "H.PONTO_CONTROLE = 'CAM' AND H.RESULTADO_CLASSIFICACAO NOT IN ('NR', 'NE')"), 0);
    EXPECT_GT(count(db_, "SELECT COUNT(*)" + history + "V.ORDEM > 9"), 0);
    EXPECT_GT(count(db_, "SELECT COUNT(*)" + history + "V.ORDEM IS NULL"), 0) << "a point without a place on the line";
    // The same code read twice at the chamber.
    EXPECT_GT(count(db_, "SELECT COUNT(*) FROM (SELECT 1 FROM HISTORICO_ANOMALIA WHERE PONTO_CONTROLE = 'CAM'"
                         " GROUP BY ID_REGISTRO_ABATE, BANDA, CODIGO_ANOMALIA HAVING COUNT(*) > 1)"),
              0);
    EXPECT_EQ(count(db_, "SELECT COUNT(*) FROM HISTORICO_ANOMALIA H WHERE NOT EXISTS"
                         " (SELECT 1 FROM MOTIVO_DESCLASSIFICACAO M WHERE M.CODIGO = H.CODIGO_ANOMALIA)"),
              0);
    // A carcass exported whole has no non-conformity of its first half on the slaughter floor.
    EXPECT_EQ(count(db_, "SELECT COUNT(*) FROM REGISTRO_ABATE R LEFT JOIN PARAMETROS PR ON PR.CODIGO_EMPRESA = R.CODIGO_EMPRESA"
                         " WHERE R.RESULTADO_CLASSIFICACAO = 'EX' AND EXISTS (SELECT 1 FROM HISTORICO_ANOMALIA HH"
                         " LEFT JOIN V_DESCRICAO_PONTO_CONTROLE VP ON VP.PONTO_CONTROLE = HH.PONTO_CONTROLE"
                         " WHERE IFNULL(VP.ORDEM, 0) < 7 AND HH.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE"
                         " AND HH.RESULTADO_CLASSIFICACAO IN ('NR', 'NE')"
                         " AND HH.BANDA = CASE IFNULL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0) WHEN 1 THEN 'A' ELSE 'AB' END)"),
              0);
}

TEST_P(GeneratedDay, DayRecordsPresentMissingAndAbsent)
{
    const std::string today = " FROM REGISTRO_ABATE R LEFT JOIN DIA D ON D.ID_DIA = R.ID_DIA WHERE R.DATA_ABATE = '2024-03-05 00:00:00' AND ";
    EXPECT_GT(count(db_, "SELECT COUNT(*)" + today + "D.ID_DIA IS NOT NULL"), 0);
    EXPECT_GT(count(db_, "SELECT COUNT(*)" + today + "R.ID_DIA IS NULL"), 0);
    EXPECT_GT(count(db_, "SELECT COUNT(*)" + today + "R.ID_DIA IS NOT NULL AND D.ID_DIA IS NULL"), 0) << "document not on file";
    EXPECT_GT(count(db_, "SELECT COUNT(*) FROM DIA WHERE NUMERO_DIA IS NULL"), 0);
    // 'NR' (not traced) only for animals bought untraced.
    EXPECT_EQ(count(db_, "SELECT COUNT(*) FROM REGISTRO_ABATE R JOIN LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE"
                         " JOIN ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"
                         " WHERE R.RESULTADO_CLASSIFICACAO = 'NR' AND OC.RASTREADO = 1"),
              0);
    EXPECT_GT(count(db_, "SELECT COUNT(*) FROM REGISTRO_ABATE WHERE RESULTADO_CLASSIFICACAO IS NULL"), 0);
}

TEST_P(GeneratedDay, LotsWithOwnersAndFarms)
{
    EXPECT_EQ(count(db_, "SELECT COUNT(*) FROM LOTE_ABATE L LEFT JOIN PECUARISTA P ON P.ID_PECUARISTA = L.ID_PECUARISTA WHERE P.NOME IS NULL"), 0);
    EXPECT_GT(count(db_, "SELECT COUNT(*) FROM LOTE_ABATE WHERE ID_PROPRIEDADE_RURAL IS NULL"), 0);
    // A farm given to a lot belongs to the lot's owner.
    EXPECT_EQ(count(db_, "SELECT COUNT(*) FROM LOTE_ABATE L JOIN PROPRIEDADE_RURAL F ON F.ID_PROPRIEDADE_RURAL = L.ID_PROPRIEDADE_RURAL"
                         " WHERE F.ID_PECUARISTA <> L.ID_PECUARISTA"),
              0);
    // The purchase order's head count is what its lots bring.
    EXPECT_EQ(count(db_, "SELECT COUNT(*) FROM ORDEM_COMPRA_GADO OC WHERE OC.QUANTIDADE_ANIMAIS <>"
                         " (SELECT SUM(L.QUANTIDADE_ANIMAIS) FROM LOTE_ABATE L WHERE L.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO)"),
              0);
    EXPECT_EQ(count(db_, "SELECT COUNT(*) FROM LOTE_ABATE L WHERE L.QUANTIDADE_ANIMAIS <>"
                         " (SELECT COUNT(*) FROM REGISTRO_ABATE R WHERE R.ID_LOTE_ABATE = L.ID_LOTE_ABATE)"),
              0);
}

TEST_P(GeneratedDay, RoutinesFindWhatTheDayRecordedForEachWayOfJudging)
{
    demotest::exec(db_, "ATTACH ':memory:' AS ZOLTA");
    demo::installHostDatabase(db_);
    // Every half kept for consumption conforms at least to the home market,
    // asked the way the report asks: per half for company 1, whole carcass
    // for the others.
    const std::string band = "CASE IFNULL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0) WHEN 1 THEN 'A' ELSE 'AB' END";
    const std::string day = " FROM REGISTRO_ABATE R LEFT JOIN PARAMETROS PR ON PR.CODIGO_EMPRESA = R.CODIGO_EMPRESA"
                            " JOIN TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = R.ID_TIPIFICACAO"
                            " WHERE R.DATA_ABATE = '2024-03-05 00:00:00'";
    EXPECT_EQ(count(db_, "SELECT COUNT(*)" + day + " AND T.GRAXARIA = 0 AND"
                         " ZOLTA_PEC__PKG_DESTINO_ABATE__CONCATENA_DESTINO_CAMARA(R.ID_REGISTRO_ABATE, " + band + ") IS NULL"),
              0);
    EXPECT_EQ(count(db_, "SELECT COUNT(*)" + day + " AND T.GRAXARIA = 1 AND"
                         " ZOLTA_PEC__PKG_DESTINO_ABATE__CONCATENA_DESTINO_CAMARA(R.ID_REGISTRO_ABATE, " + band + ") IS NOT NULL"),
              0);
    EXPECT_EQ(count(db_, "SELECT COUNT(*)" + day + " AND T.GRAXARIA = 0 AND ',' ||"
                         " ZOLTA_PEC__PKG_DESTINO_ABATE__CONCATENA_DESTINO_CAMARA(R.ID_REGISTRO_ABATE, 'B') || ',' NOT LIKE '%,MI,%'"
                         " AND (SELECT GRAXARIA FROM TIPIFICACAO_GADO TB WHERE TB.ID_TIPIFICACAO_GADO = R.ID_TIPIFICACAO_B) = 0"),
              0);
    // A half with anomalies recorded at the chamber gets a text, each item a whole number.
    const auto texts = rows(db_,
        "SELECT ZOLTA_PEC__PKG_HISTORICO_ANOMALIA__CONCATENA_ANOMALIAS_PONTO_CTRL(R.ID_REGISTRO_ABATE, 'CAM', 0, 0, " + band + ")" +
        day + " AND EXISTS (SELECT 1 FROM HISTORICO_ANOMALIA H WHERE H.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE"
              " AND H.PONTO_CONTROLE = 'CAM' AND H.BANDA = " + band + ")");
    ASSERT_FALSE(texts.empty());
    for (const auto& row : texts) {
        ASSERT_TRUE(row[0].has_value());
        EXPECT_NE(row[0]->find_first_of("0123456789"), std::string::npos) << *row[0];
        EXPECT_EQ(row[0]->find_first_not_of("0123456789,"), std::string::npos) << *row[0];
    }
    // The traced head count of a line is part of its slaughter.
    const auto lines = rows(db_, "SELECT LP.ID_LINHA_PRODUCAO,"
        " ZOLTA_PEC__PKG_ORDEM_COMPRA_GADO__TOTAL_ABATIDO_RASTREADO(LP.ID_LINHA_PRODUCAO, '2024-03-05 00:00:00'),"
        " (SELECT COUNT(*) FROM REGISTRO_ABATE R JOIN LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE"
        "  JOIN ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"
        "  WHERE OC.ID_LINHA_PRODUCAO = LP.ID_LINHA_PRODUCAO AND R.DATA_ABATE = '2024-03-05 00:00:00')"
        " FROM LINHA_PRODUCAO LP WHERE LP.TIPO_PROCESSO = 'M' AND LP.ATIVA = 1 AND LP.CODIGO_EMPRESA <> 4");
    ASSERT_EQ(lines.size(), 4u);
    int traced = 0;
    for (const auto& row : lines) {
        EXPECT_LE(std::stoi(*row[1]), std::stoi(*row[2])) << "line " << *row[0];
        traced += std::stoi(*row[1]);
    }
    EXPECT_GT(traced, 0);
    // Animals without a document on file are not counted as traced.
    EXPECT_EQ(traced, count(db_, "SELECT COUNT(*) FROM REGISTRO_ABATE R JOIN DIA D ON D.ID_DIA = R.ID_DIA"
                                 " WHERE R.DATA_ABATE = '2024-03-05 00:00:00' AND R.CODIGO_EMPRESA <> 4"));
}

// The first 8 bytes form the graphic header when count is 1, type 0x0100 and
// the length is what follows them.
bool hasGraphicHeader(const QByteArray& b)
{
    if (b.size() < 8)
        return false;
    auto u16 = [&](int i) { return static_cast<unsigned>(static_cast<unsigned char>(b[i])) | static_cast<unsigned>(static_cast<unsigned char>(b[i + 1])) << 8; };
    const unsigned length = u16(4) | u16(6) << 16;
    return u16(0) == 1 && u16(2) == 0x0100 && length == static_cast<unsigned>(b.size() - 8);
}

TEST_P(GeneratedDay, CompanyLogosWithHeaderWithoutAndNull)
{
    const auto logos = rows(db_, "SELECT CODIGO_EMPRESA, CASE WHEN LOGOTIPO IS NULL THEN NULL ELSE hex(LOGOTIPO) END FROM EMPRESA ORDER BY 1");
    ASSERT_EQ(logos.size(), 4u);
    int withHeader = 0, plain = 0, null = 0;
    for (const auto& row : logos) {
        if (!row[1]) {
            ++null;
            continue;
        }
        const QByteArray bytes = QByteArray::fromHex(QByteArray::fromStdString(*row[1]));
        const bool header = hasGraphicHeader(bytes);
        header ? ++withHeader : ++plain;
        const QByteArray bitmap = header ? bytes.mid(8) : bytes;
        EXPECT_TRUE(bitmap.startsWith("BM")) << "company " << *row[0];
        QImage image;
        ASSERT_TRUE(image.loadFromData(bitmap, "BMP")) << "company " << *row[0];
        EXPECT_EQ(image.size(), QSize(160, 64));
        // Not a blank picture: the mark and the paper both show.
        EXPECT_NE(image.pixel(0, 0), image.pixel(36, 32)) << "company " << *row[0];
    }
    EXPECT_EQ(withHeader, 2);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(null, 1);
}

TEST_P(GeneratedDay, RoleStoresOnlyASaltedHash)
{
    EXPECT_EQ(rows(db_, "SELECT ROLE_NAME FROM ORA_ROLE"), (std::vector<std::vector<Cell>>{{"ZOLTA_USER"}}));
    const Cell salt = value(db_, "SELECT SALT FROM ORA_ROLE");
    const Cell hash = value(db_, "SELECT PASSWORD_SHA256 FROM ORA_ROLE");
    ASSERT_TRUE(salt && hash);
    EXPECT_GE(salt->size(), 16u);
    EXPECT_EQ(*hash, demo::rolePasswordHash(*salt, kPassword));
    EXPECT_NE(*hash, demo::rolePasswordHash("", kPassword)) << "the salt takes part";
    // Known SHA-256 vector, so the hash is the standard one the dialect computes.
    EXPECT_EQ(demo::rolePasswordHash("ab", "c"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(fileBytes(path_).find(kPassword), std::string::npos) << "the password is in the file";
    EXPECT_EQ(count(db_, "SELECT COUNT(*) FROM ORA_CLOCK"), 0) << "no offset asked for";
}

TEST(DayGenerator, ClockOffsetIsStored)
{
    demo::DayOptions o = smallDay();
    o.clockOffsetSeconds = -5400.5;
    Connection db(":memory:");
    demo::createSchema(db);
    demo::generateDay(db, o);
    EXPECT_EQ(value(db, "SELECT OFFSET_SECONDS FROM ORA_CLOCK"), "-5400.5");
}

TEST(DayGenerator, BenchmarkSizedDay)
{
    demo::DayOptions o = smallDay(3);
    o.lines = 3;
    o.chambers = 20;
    o.carcasses = 3000;
    Connection db(":memory:");
    demo::createSchema(db);
    const demo::DaySummary s = demo::generateDay(db, o);
    EXPECT_EQ(s.carcasses, 3000);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM REGISTRO_ABATE WHERE DATA_ABATE = '2024-03-05 00:00:00'"), 3000);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM CAMARA WHERE TIPO_CAMARA = 'C'"), 20);
    // No chill chamber is filled beyond its stated capacity (in carcasses).
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM (SELECT C.ID_CAMARA FROM REGISTRO_ABATE R"
                        " JOIN ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = R.ID_ENDERECO_ALMOXARIFADO"
                        " JOIN CAMARA C ON C.ID_CAMARA = E.ID_CAMARA WHERE C.TIPO_CAMARA = 'C' AND R.DATA_ABATE = '2024-03-05 00:00:00'"
                        " GROUP BY C.ID_CAMARA, C.CAPACIDADE HAVING COUNT(*) > C.CAPACIDADE)"),
              0);
}

}  // namespace
