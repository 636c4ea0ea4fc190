#pragma once
#include <sqlite3.h>

namespace demo {

// Connect hook of the demo host database, run once per connection after the
// file has been attached under the host's schema names and a private
// in-memory database as ZOLTA:
//  - creates the session's scratch table ZOLTA.CLAUSULA_IN;
//  - registers the host's stored routines as SQLite functions, under the
//    names the Oracle dialect gives them (parts joined by "__"):
//      ZOLTA__PKG_ZOLTA__SET_EMPRESA(codigo)     sets the session's company
//      ZOLTA__PKG_ZOLTA__GET_EMPRESA()           the session's company, NULL before any SET
//      ZOLTA__SET_NLS_PARAMETERS()               nothing to do: the dialect reads dd/mm/yyyy itself
//      ZOLTA__PERMISSAO_EMPRESA(codigo)          1 when PERMISSAO_EMPRESA grants it, else 0
//      ZOLTA_PEC__PKG_ORDEM_COMPRA_GADO__TOTAL_ABATIDO_RASTREADO(linha, data)
//          slaughter records of the line on that day (time ignored) that have a
//          DIA row, i.e. traced animals
//      ZOLTA_PEC__PKG_DESTINO_ABATE__CONCATENA_DESTINO_CAMARA(registro, banda)
//          SIGLA of the destinations in DESTINO_ABATE_CONFORME for the half,
//          by PRIORIDADE then SIGLA, joined by ","; banda 'AB' (whole carcass)
//          gives the destinations both halves conform to; NULL when none
//      ZOLTA_PEC__PKG_HISTORICO_ANOMALIA__CONCATENA_ANOMALIAS_PONTO_CTRL(
//          registro, ponto, somente_nao_conformes, incluir_ponto, banda)
//          distinct anomaly codes recorded for the record at exactly that
//          control point and band, ascending, joined by ","; with
//          somente_nao_conformes = 1 only results 'NR' and 'NE' count;
//          incluir_ponto has no effect here; NULL when none
//      ZOLTA_PEC__PKG_HISTORICO_ANOMALIA__CONCAT_ANOMALIAS_MAIOR_Q_PONTO(same)
//          the same over the control points placed after that point on the
//          line (ORDEM of V_DESCRICAO_PONTO_CONTROLE), and the point itself
//          when incluir_ponto = 1
//      ZOLTA_PEC__PKG_LOTE_ABATE__NOME_PECUARISTA_LOTE(lote)     the owner's name
//      ZOLTA_PEC__PKG_LOTE_ABATE__PROPRIEDADE_RURAL_LOTE(lote)   the farm's name
// Dates arrive as 'YYYY-MM-DD HH:MM:SS' text. The routines read through the
// same connection with prepared statements cached per connection; an
// eponymous virtual table ZOLTA_HOST_SESSION finalizes them when the
// connection starts closing, so sqlite3_close() succeeds. Throws SqlError.
void installHostDatabase(sqlite3* db);

}  // namespace demo
