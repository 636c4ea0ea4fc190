#pragma once
#include <optional>

namespace demo {

// Fixed catalogues of the host database, the same in every generated file.

struct DestinationRow {
    int id;
    const char* sigla;
    const char* descricao;
    const char* tipo;
    std::optional<int> prioridade;
    std::optional<double> limitePh;
    bool ativo;
    bool requiresTracing;  // markets that buy only animals with an identification document
    int maxMaturity;       // highest teeth count accepted
};

inline constexpr DestinationRow kDestinations[] = {
    {1, "UE", "UNIÃO EUROPEIA", "P", 1, 5.80, true, true, 8},
    {2, "HILTON", "COTA HILTON", "P", 2, 5.80, true, true, 4},
    {3, "CHN", "CHINA", "P", 3, 6.00, true, false, 6},
    {4, "CHL", "CHILE", "P", 4, 6.20, true, false, 8},
    {5, "USA", "ESTADOS UNIDOS", "P", 5, 6.00, true, false, 8},
    {6, "ARB", "PAÍSES ÁRABES (HALAL)", "P", 5, 6.20, true, false, 8},
    {7, "LIS", "LISTA GERAL", "P", 6, 6.40, true, false, 8},
    {8, "RUS", "RÚSSIA", "P", 7, 6.20, false, false, 8},
    {9, "MI", "MERCADO INTERNO", "I", 9, std::nullopt, true, false, 8},
    {10, "COND", "APROVEITAMENTO CONDICIONAL", "C", std::nullopt, std::nullopt, true, false, 8},
};

struct ReasonRow {
    int codigo;
    const char* sigla;
    const char* descricao;
};

inline constexpr ReasonRow kReasons[] = {
    {11, "CONT", "CONTAMINAÇÃO GASTROINTESTINAL"},
    {12, "HEMA", "HEMATOMA"},
    {13, "ABSC", "ABSCESSO"},
    {14, "FRAT", "FRATURA"},
    {15, "LESV", "LESÃO VACINAL"},
    {21, "CIST", "CISTICERCOSE"},
    {22, "TUBE", "TUBERCULOSE"},
    {31, "PH", "PH ACIMA DO LIMITE"},
    {32, "ACAB", "ACABAMENTO INSUFICIENTE"},
    {41, "IDAD", "MATURIDADE ACIMA DO PERMITIDO"},
    {42, "DOC", "DOCUMENTAÇÃO DE RASTREABILIDADE IRREGULAR"},
};

struct ControlPointRow {
    const char* codigo;
    const char* descricao;
    int ordem;
    bool ativo;
};

// Positions below 7 are the points of the slaughter floor; an inactive point
// has no position in V_DESCRICAO_PONTO_CONTROLE.
inline constexpr ControlPointRow kControlPoints[] = {
    {"CUR", "CURRAIS / INSPEÇÃO ANTE MORTEM", 1, true},
    {"SAN", "SANGRIA", 2, true},
    {"ESF", "ESFOLA", 3, true},
    {"EVI", "EVISCERAÇÃO", 4, true},
    {"LIN", "LINHAS DE INSPEÇÃO", 5, true},
    {"TOA", "TOALETE (PCC 1)", 6, true},
    {"LAV", "LAVAGEM DE CARCAÇAS", 6, false},
    {"DIF", "DEPARTAMENTO DE INSPEÇÃO FINAL", 7, true},
    {"TIP", "TIPIFICAÇÃO", 8, true},
    {"CAM", "CÂMARA DE RESFRIAMENTO", 9, true},
    {"EXP", "EXPEDIÇÃO", 10, true},
};

inline constexpr const char* kOwners[] = {
    "JOÃO BATISTA DE OLIVEIRA",      "ANTÔNIO CARLOS FERREIRA",   "AGROPECUÁRIA SANTA FÉ LTDA",
    "MARIA APARECIDA GONÇALVES",     "JOSÉ ROBERTO NASCIMENTO",    "SEBASTIÃO ALVES DE SOUZA",
    "PECUÁRIA TRÊS MARIAS S.A.",     "LUIZ FERNANDO CARVALHO",     "FRANCISCO DAS CHAGAS LIMA",
    "ANA CLÁUDIA RODRIGUES",         "GERALDO MAGELA PEREIRA",     "AGRO BOI BRANCO LTDA",
    "CLÁUDIO HENRIQUE MARTINS",      "RAIMUNDO NONATO SILVA",      "VALDIR JOSÉ BORGES",
    "AGROPECUÁRIA RIO DAS MORTES",   "PAULO CÉSAR ARAÚJO",         "ODAIR JOSÉ CAMARGO",
    "MARCOS ANTÔNIO RIBEIRO",        "EDUARDO LUÍS FAGUNDES",      "HELENA MARIA DOS SANTOS",
    "CONDOMÍNIO RURAL SÃO BENTO",    "WAGNER APARECIDO MOURA",     "IRMÃOS TEIXEIRA AGROPECUÁRIA",
};

inline constexpr const char* kFarms[] = {
    "FAZENDA BOA ESPERANÇA", "FAZENDA SÃO JOÃO",   "FAZENDA TRÊS IRMÃOS", "SÍTIO ÁGUA LIMPA",
    "FAZENDA SANTA LUZIA",   "FAZENDA PARAÍSO",    "FAZENDA BARRA BONITA", "FAZENDA OURO VERDE",
    "FAZENDA RIO VERMELHO",  "FAZENDA SERRA AZUL", "FAZENDA BELA VISTA",  "FAZENDA CAMPO ALEGRE",
    "FAZENDA SANTA RITA",    "FAZENDA PIRACEMA",   "FAZENDA JATOBÁ",      "FAZENDA CÓRREGO FUNDO",
};

struct PlaceRow {
    const char* municipio;
    const char* uf;
};

inline constexpr PlaceRow kPlaces[] = {
    {"ARAGUAÍNA", "TO"}, {"WANDERLÂNDIA", "TO"}, {"COLINAS DO TOCANTINS", "TO"}, {"XINGUARA", "PA"},
    {"REDENÇÃO", "PA"},  {"SANTANA DO ARAGUAIA", "PA"}, {"COLÍDER", "MT"},    {"ALTA FLORESTA", "MT"},
    {"SINOP", "MT"},
};

inline constexpr const char* kUsers[] = {"JSILVA", "MSOUZA", "PCOSTA", "RALMEIDA"};

}  // namespace demo
