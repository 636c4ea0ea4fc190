#include "api_map/UMapeamentoDadosParaJSON.h"

#include <memory>

TListaMapeamento* MapaEscalaAbate = nullptr;
TListaMapeamento* MapaNotaFiscalProdutor = nullptr;
TListaMapeamento* MapaCarcaca = nullptr;
TListaMapeamento* MapaPesagemCarcacaLote = nullptr;
TListaMapeamento* MapaPesagemCarcaca = nullptr;
TListaMapeamento* MapaCarcacaLote = nullptr;
TListaMapeamento* MapaLoteAbate = nullptr;
TListaMapeamento* MapaLadoCarcaca = nullptr;

namespace {

struct Linha {
    const char* colunaDataSet;
    TJSONTipoCampo tipo;
    const char* campoAPI;
};

template <std::size_t N>
TListaMapeamento* criarLista(const Linha (&linhas)[N])
{
    auto lista = std::make_unique<TListaMapeamento>();
    for (const Linha& l : linhas) {
        auto entrada = std::make_unique<TDeDadosParaJSON>(QString::fromLatin1(l.colunaDataSet),
                                                          QString::fromLatin1(l.campoAPI), l.tipo);
        lista->AddObject(entrada->NomeColunaDataSet(), entrada.get());
        entrada.release();  // the release step destroys it
    }
    return lista.release();
}

const Linha kEscalaAbate[] = {
    {"NUMERO_ORDEM_PRODUCAO", tpString, "nr_op"},
    {"DATA_ABATE", tpDate, "dt_abate"},
    {"CNPJ_FRIGORIFICO", tpString, "cnpj_emp_destino"},
    {"PROPRIEDADE_RURAL", tpString, "faz_nome"},
    {"NUMERO_CAR", tpString, "faz_num_car"},
    {"INCRA", tpString, "faz_num_incra"},
    {" ", tpString, "faz_num_lar_lau"},
    {" ", tpString, "faz_num_licenca_ambiental"},
    {" ", tpString, "faz_num_licenca_operacao"},
    {"NIRF", tpString, "faz_num_nirf"},
    {" ", tpString, "faz_num_sisbov"},
    {"PROPRIEDADE_ENDERECO", tpString, "faz_endereco"},
    {"PROPRIEDADE_CIDADE", tpString, "faz_cidade"},
    {"PROPRIEDADE_ESTADO", tpString, "faz_estado"},
    {"PROPRIEDADE_CEP", tpString, "faz_cep"},
    {"ID_LOTE_ECOTRACE", tpString, "nr_lote_abate"},
    {"SEQUENCIA", tpString, "nr_escala_abate"},
    {"SEQUENCIA_INICIAL_LOTE", tpString, "nr_seq_abate"},
    {"CURRAIS", tpString, "nr_currais"},
    {"SIGLA", tpString, "mercado"},
    {"QUANTIDADE", tpInteger, "qtde"},
    {"ESPECIE", tpString, "tipo_animal"},
    {"GTAS", tpString, "gtas"},
    {"NOME_PRODUTOR", tpString, "prod_nome_razaosocial"},
    {"CNPJ_PROPRIEDADE", tpString, "prod_cpf_cnpj"},
    {"INSCRICAO_PRODUTOR", tpString, "prod_num_ie"},
    {"NUMERO_RG", tpString, "prod_rg"},
    {"RG_ORGAO_EMISSOR", tpString, "prod_rg_orgaoemissor"},
    {"DATA_NASCIMENTO_FORNECEDOR", tpDate, "prod_dt_nascimento"},
    {"ENDERECO", tpString, "prod_endereco"},
    {"CIDADE", tpString, "prod_cidade"},
    {"UF", tpString, "prod_estado"},
    {"CEP", tpString, "prod_cep"},
    {"E_MAIL", tpString, "prod_email"},
    {" ", tpDate, "dt_alteracao_escala"},
    {"NUMERO_MONITORAMENTO_TAC", tpString, "id_monitoramento"},
};

const Linha kNotaFiscalProdutor[] = {
    {"CHAVE_ACESSO", tpString, "chave"},
    {"NUMERO_NOTA_FISCAL_PRODUTOR", tpString, "numero"},
    {"SERIE", tpString, "serie"},
};

const Linha kCarcaca[] = {
    {"id_acabamento", tpInteger, "in_id_acabamento"},
    {"id_conformacao", tpInteger, "in_id_conformacao"},
    {"id_contusao", tpInteger, "in_flag_contusao"},
    {"data_abate", tpDate, "in_dt_abate"},
    {"id_destino_abate", tpInteger, "in_id_destino_abate"},
    {"id_destino_mercado", tpNumeric, "in_id_destino_mercado"},
    {"st_genero_animal", tpString, "in_st_genero_animal"},
    {"st_forn_cpf_cnpj", tpString, "in_st_forn_cpf_cnpj"},
    {"id_escala_abate", tpInteger, "in_nr_escala_abate"},
    {"id_empresa_abate", tpString, "in_id_empresa_abate"},
    {"st_forn_ie", tpString, "in_st_forn_ie"},
    {"id_status_integracao", tpInteger, "in_id_status_integracao"},
    {"nr_banda", tpInteger, "in_nr_banda"},
    {"id_maturidade", tpInteger, "in_id_maturidade"},
    {"nr_lote_abate", tpString, "in_nr_lote_abate"},
    {"id_raca", tpInteger, "in_id_raca"},
    {"nr_sequencial", tpInteger, "in_nr_sequencial"},
    {"nr_sequencial_final", tpInteger, "in_nr_sequencial_final"},
    {"st_sisbov", tpString, "in_st_sisbov"},
    {"st_chip", tpString, "in_st_chip"},
    {"peso", tpNumeric, "in_peso"},
    {"in_dif", tpString, "in_dif"},
    {"cod_barra_ind", tpString, "in_cod_barra_ind"},
};

const Linha kPesagemCarcacaLote[] = {
    {"DATA_ABATE", tpDate, "in_dt_abate"},
    {"SEQUENCIA", tpInteger, "in_nr_sequencial"},
    {"CARCACA", tpInteger, "in_nr_banda"},
    {"PESO", tpNumeric, "in_peso"},
    {"ID_LOTE_ECOTRACE", tpString, "in_nr_lote_abate"},
};

const Linha kPesagemCarcaca[] = {
    {"DATA_ABATE", tpDate, "in_dt_abate"},
    {"SEQUENCIA", tpInteger, "in_nr_sequencial"},
    {"CARCACA", tpInteger, "in_nr_banda"},
    {"PESO", tpNumeric, "in_peso"},
};

const Linha kCarcacaLote[] = {
    {"DATA_ABATE", tpDate, "in_dt_abate"},
    {"SEQUENCIA", tpInteger, "in_nr_sequencial"},
    {"CARCACA", tpInteger, "in_nr_banda"},
    {"ID_LOTE_ECOTRACE", tpString, "in_nr_lote_abate"},
};

const Linha kLoteAbate[] = {
    {"data_abate", tpDate, "v_dt_abate"},
    {"st_forn_cpf_cnpj", tpString, "v_forn_cpf_cnpj"},
    {"st_forn_ie", tpString, "v_forn_ie"},
    {"forn_nfs", tpString, "v_forn_nfes"},
    {"nr_lote_abate", tpString, "v_nr_lote_abate"},
    {"nr_sequencial", tpInteger, "v_nr_sequencial"},
    {"nr_sequencial_final", tpInteger, "v_nr_sequencial_final"},
    {"id_escala_abate", tpInteger, "v_nr_escala_abate"},
};

const Linha kLadoCarcaca[] = {
    {"dt_abate", tpDate, "in_dt_abate"},
    {"nr_sequencial", tpInteger, "in_nr_sequencial"},
    {"nr_lote_abate", tpString, "in_nr_lote_abate"},
    {"nr_lado", tpInteger, "in_nr_lado"},
};

void destruirEntrada(TDeDadosParaJSON* entrada) { delete entrada; }

}  // namespace

std::vector<TListaMapeamento**> ReferenciasMapasDadosParaJSON()
{
    return {&MapaEscalaAbate, &MapaNotaFiscalProdutor, &MapaCarcaca, &MapaPesagemCarcacaLote,
            &MapaPesagemCarcaca, &MapaCarcacaLote, &MapaLoteAbate, &MapaLadoCarcaca};
}

void CriarMapasDadosParaJSON()
{
    LiberarMapasDadosParaJSON();
    MapaEscalaAbate = criarLista(kEscalaAbate);
    MapaNotaFiscalProdutor = criarLista(kNotaFiscalProdutor);
    MapaCarcaca = criarLista(kCarcaca);
    MapaPesagemCarcacaLote = criarLista(kPesagemCarcacaLote);
    MapaPesagemCarcaca = criarLista(kPesagemCarcaca);
    MapaCarcacaLote = criarLista(kCarcacaLote);
    MapaLoteAbate = criarLista(kLoteAbate);
    MapaLadoCarcaca = criarLista(kLadoCarcaca);
}

void LiberarMapasDadosParaJSON(const DestruidorEntrada& destruir)
{
    const DestruidorEntrada& destroi = destruir ? destruir : DestruidorEntrada(destruirEntrada);
    for (TListaMapeamento** referencia : ReferenciasMapasDadosParaJSON()) {
        std::unique_ptr<TListaMapeamento> lista(*referencia);
        *referencia = nullptr;
        if (!lista)
            continue;
        for (const TListaMapeamento::Item& item : lista->Itens()) {
            try {
                destroi(item.second);
            } catch (...) {
                // One entry that cannot be released must not keep the rest alive.
            }
        }
    }
}
