#include "bench/chamber_mapping/HandWrittenSql.h"

#include <QRegularExpression>

namespace chamberbench {
namespace {

// One query block: a side ('A' or the whole carcass 'AB' by the company's
// setting, or 'B'), conforming or not.
QString block(bool sideB, bool conforming, const QString& chambers, const QString& user) {
    const QString side = sideB ? QStringLiteral("'B'")
                               : QStringLiteral("CASE COALESCE(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0) WHEN 1 THEN 'A' ELSE 'AB' END");
    const QString b = sideB ? QStringLiteral("_B") : QString();
    QString sql = QStringLiteral(R"(
SELECT %1 AS BANDA, '%2' AS TIPO, R.SEQUENCIA_ABATE, L.SEQUENCIA AS SEQ_LOTE,
       COALESCE(D.NUMERO_DIA, R.NUMERO_BRINCO) AS NUMERO_DIA, D.DESCLASSIFICADO, DA.SIGLA AS CLASSIFICACAO,
       substr(CASE T.GRAXARIA WHEN 1 THEN T.MOTIVO_DESCLASSIFICACAO
              ELSE ZOLTA_PEC__PKG_DESTINO_ABATE__CONCATENA_DESTINO_CAMARA(R.ID_REGISTRO_ABATE, %1) END, 1, 100) AS STATUS,
       substr(ZOLTA_PEC__PKG_HISTORICO_ANOMALIA__CONCATENA_ANOMALIAS_PONTO_CTRL(R.ID_REGISTRO_ABATE, 'CAM', 0, 0, %1), 1, 40) AS ANOMALIAS,
       CASE R.RESULTADO_CLASSIFICACAO WHEN 'NR' THEN 'NR' ELSE M.DESCRICAO END AS MOTIVO,
       '%3' AS USUARIO, DA.ID_DESTINO_ABATE, T.GRAXARIA, E.ID_CAMARA
  FROM ZOLTA_PCP.LINHA_PRODUCAO LP
  JOIN ZOLTA_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_LINHA_PRODUCAO = LP.ID_LINHA_PRODUCAO
  JOIN ZOLTA_PEC.LOTE_ABATE L ON L.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO
  JOIN ZOLTA_PEC.REGISTRO_ABATE R ON R.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND R.CODIGO_EMPRESA = LP.CODIGO_EMPRESA
  JOIN ZOLTA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = R.ID_TIPIFICACAO%4
  JOIN ZOLTA_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = R.ID_ENDERECO_ALMOXARIFADO%4
  JOIN ZOLTA_PEC.DESTINO_ABATE DA
    ON DA.ID_DESTINO_ABATE = COALESCE(R.PROCEDENCIA_CAMARA%4, R.PROCEDENCIA_CLASSFINAL%4, L.ID_DESTINO_ABATE)
  LEFT JOIN ZOLTA_PEC.DIA D ON D.ID_DIA = R.ID_DIA
  LEFT JOIN ZOLTA_PEC.MOTIVO_DESCLASSIFICACAO M ON M.SIGLA = R.MOTIVO_DESCLASSIFICACAO
  LEFT JOIN ZOLTA_PEC.PARAMETROS PR ON PR.CODIGO_EMPRESA = OC.CODIGO_EMPRESA
 WHERE LP.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO AND R.DATA_ABATE = :DATA_ABATE AND E.ID_CAMARA IN (%5)
   AND %6EXISTS (SELECT 1 FROM ZOLTA_PEC.HISTORICO_ANOMALIA HH
                   LEFT JOIN ZOLTA_PEC.V_DESCRICAO_PONTO_CONTROLE VP ON VP.PONTO_CONTROLE = HH.PONTO_CONTROLE
                  WHERE HH.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE AND COALESCE(VP.ORDEM, 0) < 7
                    AND HH.RESULTADO_CLASSIFICACAO IN ('NR', 'NE') AND HH.BANDA = %1)
   AND (:FILTRARPROCEDENCIA = 0 OR (:FILTRARPROCEDENCIA = 1 AND DA.SIGLA IN (SELECT CARACTER FROM ZOLTA.CLAUSULA_IN WHERE CHAVE = 3)))
   AND (:FILTRARLOTE = 0 OR (:FILTRARLOTE = 1 AND L.SEQUENCIA IN (SELECT NUMERO FROM ZOLTA.CLAUSULA_IN WHERE CHAVE = 4))))")
                      .arg(side, conforming ? QStringLiteral("Carcaças Conforme") : QStringLiteral("Carcaças não Conforme"),
                           user, b, chambers, conforming ? QStringLiteral("NOT ") : QString());
    if (sideB) sql += QStringLiteral("\n   AND COALESCE(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0) = 1");
    return sql;
}

}  // namespace

QString handWrittenCarcassList(const QString& oracleSql, const QString& user) {
    static const QRegularExpression carcassList(QStringLiteral(R"(^SELECT /\*PRG# 8425\*/ T\.\*,\s+count\(1\) OVER)"));
    static const QRegularExpression chambers(QStringLiteral(R"(E\.ID_CAMARA IN \(([0-9, ]+)\))"));
    const auto list = chambers.match(oracleSql);
    if (!carcassList.match(oracleSql).hasMatch() || !list.hasMatch()) return {};
    QString sql = QStringLiteral("SELECT X.*, COUNT(*) OVER (PARTITION BY X.ID_CAMARA) AS TOTAL_CAMARA FROM (");
    sql += block(false, true, list.captured(1), user) + QStringLiteral("\nUNION ALL");
    sql += block(false, false, list.captured(1), user) + QStringLiteral("\nUNION ALL");
    sql += block(true, true, list.captured(1), user) + QStringLiteral("\nUNION ALL");
    sql += block(true, false, list.captured(1), user);
    sql += QStringLiteral(") X\n ORDER BY X.SEQ_LOTE, X.SEQUENCIA_ABATE, X.BANDA");
    return sql;
}

}  // namespace chamberbench
