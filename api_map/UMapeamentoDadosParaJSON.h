#pragma once
#include "api_map/UDeDadosParaJSON.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

// An ordered list of (text, entry) items: kept in insertion order, never sorted,
// duplicates allowed. The list does not own its entries; LiberarMapa destroys them.
class TListaMapeamento {
public:
    using Item = std::pair<QString, TDeDadosParaJSON*>;

    void AddObject(const QString& texto, TDeDadosParaJSON* entrada) { FItens.emplace_back(texto, entrada); }
    int Count() const { return static_cast<int>(FItens.size()); }
    const QString& Strings(int indice) const { return FItens.at(indice).first; }
    TDeDadosParaJSON* Objects(int indice) const { return FItens.at(indice).second; }
    const std::vector<Item>& Itens() const { return FItens; }

private:
    std::vector<Item> FItens;
};

// The eight column-to-field lists of the ECOTRACE API; null outside the
// library's lifetime.
extern TListaMapeamento* MapaEscalaAbate;
extern TListaMapeamento* MapaNotaFiscalProdutor;
extern TListaMapeamento* MapaCarcaca;
extern TListaMapeamento* MapaPesagemCarcacaLote;
extern TListaMapeamento* MapaPesagemCarcaca;
extern TListaMapeamento* MapaCarcacaLote;
extern TListaMapeamento* MapaLoteAbate;
extern TListaMapeamento* MapaLadoCarcaca;

// Destroys one entry; replaceable so a caller can watch the release.
using DestruidorEntrada = std::function<void(TDeDadosParaJSON*)>;

// Module start: creates the eight lists in order, each filled in table order.
// Calling it while the lists exist releases them first.
void CriarMapasDadosParaJSON();

// Module end: for each list, destroys every entry (an entry that fails to be
// destroyed does not stop the others), then the list, and clears its reference.
void LiberarMapasDadosParaJSON(const DestruidorEntrada& destruir = {});

// The eight references in list order, for walking them all.
std::vector<TListaMapeamento**> ReferenciasMapasDadosParaJSON();
