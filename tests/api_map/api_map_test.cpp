/*
 * Tests the mapping lists that CriarMapasDadosParaJSON builds and LiberarMapasDadosParaJSON frees.
 * It checks how many entries each list holds, that each item's text is its entry's dataset column,
 * and which JSON field types occur. It also checks that a release destroys each entry once, even
 * past a throwing destroyer, and nulls every reference. MapasTest creates the lists before each
 * test and frees them after; the release and entry tests run without it and do their own creating
 * and freeing.
 */
#include "api_map/UMapeamentoDadosParaJSON.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace {

// Pairs each creation with a release, so every test starts from freshly built lists and none sees
// another's changes.
class MapasTest : public ::testing::Test {
protected:
    void SetUp() override { CriarMapasDadosParaJSON(); }
    void TearDown() override { LiberarMapasDadosParaJSON(); }
};

TEST_F(MapasTest, CountsPerListAndTotal)
{
    // Eight lists with their expected sizes; 36+3+23+5+4+4+8+4 = 87, the total checked below and
    // again in the release test.
    const std::vector<std::pair<TListaMapeamento*, int>> esperado = {
        {MapaEscalaAbate, 36}, {MapaNotaFiscalProdutor, 3}, {MapaCarcaca, 23},
        {MapaPesagemCarcacaLote, 5}, {MapaPesagemCarcaca, 4}, {MapaCarcacaLote, 4},
        {MapaLoteAbate, 8}, {MapaLadoCarcaca, 4},
    };
    int total = 0;
    for (const auto& [lista, quantidade] : esperado) {
        // ASSERT stops the test on a null list before Count() would dereference it.
        ASSERT_NE(lista, nullptr);
        EXPECT_EQ(lista->Count(), quantidade);
        total += lista->Count();
    }
    EXPECT_EQ(total, 87);
}

TEST_F(MapasTest, ItemTextIsTheDatasetColumnAndEntriesKeepTableOrder)
{
    // Every list reached through ReferenciasMapasDadosParaJSON is walked, so this rule holds for
    // all 87 items, not only the spot checks.
    for (TListaMapeamento** ref : ReferenciasMapasDadosParaJSON())
        for (const auto& [texto, entrada] : (*ref)->Itens())
            EXPECT_EQ(texto, entrada->NomeColunaDataSet());

    // Spot checks at both ends and in the middle of several lists.
    EXPECT_EQ(MapaEscalaAbate->Strings(0), "NUMERO_ORDEM_PRODUCAO");
    EXPECT_EQ(MapaEscalaAbate->Objects(0)->NomeColunaAPI(), "nr_op");
    EXPECT_EQ(MapaEscalaAbate->Objects(1)->TipoDoCampoJSON(), tpDate);
    EXPECT_EQ(MapaEscalaAbate->Objects(20)->NomeColunaAPI(), "qtde");
    EXPECT_EQ(MapaEscalaAbate->Objects(20)->TipoDoCampoJSON(), tpInteger);
    EXPECT_EQ(MapaEscalaAbate->Strings(35), "NUMERO_MONITORAMENTO_TAC");
    EXPECT_EQ(MapaNotaFiscalProdutor->Objects(2)->NomeColunaAPI(), "serie");
    EXPECT_EQ(MapaCarcaca->Strings(2), "id_contusao");
    EXPECT_EQ(MapaCarcaca->Objects(2)->NomeColunaAPI(), "in_flag_contusao");
    EXPECT_EQ(MapaCarcaca->Objects(5)->TipoDoCampoJSON(), tpNumeric);
    EXPECT_EQ(MapaCarcaca->Strings(22), "cod_barra_ind");
    EXPECT_EQ(MapaPesagemCarcacaLote->Strings(4), "ID_LOTE_ECOTRACE");
    EXPECT_EQ(MapaLoteAbate->Objects(3)->NomeColunaAPI(), "v_forn_nfes");
    EXPECT_EQ(MapaLadoCarcaca->Strings(0), "dt_abate");
    EXPECT_EQ(MapaLadoCarcaca->Objects(3)->NomeColunaAPI(), "in_nr_lado");
}

TEST_F(MapasTest, FiveSingleBlankNamesEachWithItsOwnEntry)
{
    std::vector<int> posicoes;
    std::set<TDeDadosParaJSON*> entradas;
    for (int i = 0; i < MapaEscalaAbate->Count(); ++i) {
        // Only a text of exactly one space counts here; positions are stored one-based (i + 1).
        if (MapaEscalaAbate->Strings(i) == " ") {
            posicoes.push_back(i + 1);
            entradas.insert(MapaEscalaAbate->Objects(i));
        }
    }
    // One-based positions, so the index 34 checked below is position 35, the last blank name.
    EXPECT_EQ(posicoes, (std::vector<int>{7, 8, 9, 11, 35}));
    // Five distinct pointers show the blank names do not share one entry.
    EXPECT_EQ(entradas.size(), 5u);
    // The blank name at position 35 still has an entry with its own type and API column.
    EXPECT_EQ(MapaEscalaAbate->Objects(34)->TipoDoCampoJSON(), tpDate);
    EXPECT_EQ(MapaEscalaAbate->Objects(34)->NomeColunaAPI(), "dt_alteracao_escala");
    // No other list carries a blank name.
    for (TListaMapeamento** ref : ReferenciasMapasDadosParaJSON()) {
        if (*ref == MapaEscalaAbate)
            continue;
        for (const auto& item : (*ref)->Itens()) {
            // Trimmed, so a name of several spaces would also fail this check.
            EXPECT_NE(item.first.trimmed(), "");
        }
    }
}

TEST_F(MapasTest, DuplicateColumnNamesAcrossAndWithinListsAreKept)
{
    int dataAbate = 0;
    for (TListaMapeamento** ref : ReferenciasMapasDadosParaJSON())
        for (const auto& item : (*ref)->Itens())
            dataAbate += item.first == "DATA_ABATE";
    // The comparison is exact and case-sensitive, so only upper-case DATA_ABATE items add to the
    // count.
    EXPECT_EQ(dataAbate, 4);  // lists 1, 4, 5 and 6 (lower-case data_abate is a different text)
}

TEST_F(MapasTest, BooleanDateTimeAndMoneyAreUnused)
{
    std::set<TJSONTipoCampo> usados;
    for (TListaMapeamento** ref : ReferenciasMapasDadosParaJSON())
        for (const auto& item : (*ref)->Itens())
            usados.insert(item.second->TipoDoCampoJSON());
    // The set holds every type in use across all lists; tpBoolean, tpMoney and the date-time type
    // must be absent.
    EXPECT_EQ(usados, (std::set<TJSONTipoCampo>{tpString, tpNumeric, tpInteger, tpDate}));
    // The enum's numeric values are pinned at both ends: tpString is 0 and tpMoney is 6.
    EXPECT_EQ(static_cast<int>(tpString), 0);
    EXPECT_EQ(static_cast<int>(tpMoney), 6);
}

// Runs without the fixture, so it can pass its own destroyer callback to the release.
TEST(MapasRelease, DestroysEveryEntryOnceClearsReferencesAndSurvivesAFailingEntry)
{
    CriarMapasDadosParaJSON();
    std::set<TDeDadosParaJSON*> criadas;
    for (TListaMapeamento** ref : ReferenciasMapasDadosParaJSON())
        for (const auto& item : (*ref)->Itens())
            criadas.insert(item.second);
    // 87 distinct pointers means no entry is shared between two positions or lists.
    ASSERT_EQ(criadas.size(), 87u);

    std::set<TDeDadosParaJSON*> destruidas;
    int chamadas = 0;
    // The callback deletes each entry and throws after the one whose API column is "faz_num_car";
    // the checks below require the release to go on to all 87 entries and still clear every
    // reference.
    LiberarMapasDadosParaJSON([&](TDeDadosParaJSON* e) {
        ++chamadas;
        destruidas.insert(e);
        const bool falha = e->NomeColunaAPI() == "faz_num_car";
        delete e;
        if (falha)
            throw std::runtime_error("falha ao liberar");
    });
    EXPECT_EQ(chamadas, 87);
    EXPECT_EQ(destruidas, criadas);
    for (TListaMapeamento** ref : ReferenciasMapasDadosParaJSON())
        EXPECT_EQ(*ref, nullptr);

    // A second release finds nothing.
    chamadas = 0;
    // With every reference nulled by the first release, this callback has nothing to count.
    LiberarMapasDadosParaJSON([&](TDeDadosParaJSON* e) { ++chamadas; delete e; });
    EXPECT_EQ(chamadas, 0);
}

TEST(MapasEntry, PropertiesReadAndWriteTheirFields)
{
    // Built directly with tpMoney, a type no list uses; each setter is then checked through its
    // getter.
    TDeDadosParaJSON e("A", "b", tpMoney);
    EXPECT_EQ(e.NomeColunaDataSet(), "A");
    EXPECT_EQ(e.NomeColunaAPI(), "b");
    EXPECT_EQ(e.TipoDoCampoJSON(), tpMoney);
    e.setNomeColunaDataSet("X");
    e.setNomeColunaAPI("y");
    e.setTipoDoCampoJSON(tpBoolean);
    EXPECT_EQ(e.NomeColunaDataSet(), "X");
    EXPECT_EQ(e.NomeColunaAPI(), "y");
    EXPECT_EQ(e.TipoDoCampoJSON(), tpBoolean);
}

}  // namespace
