// Statements shaped like the chamber report's (UNION ALL branches with (+)
// joins, EXISTS over an outer-joined view, package calls in the select list,
// the chamber filter with UNION ALL and NOT EXISTS) over a small slaughter
// day whose answer is worked out by hand in the comments.
#include "OraTestDb.h"

#include <QDate>

#include <gtest/gtest.h>

using oratest::OraTestDb;

namespace {

// Company 1 judges each half (PARAMETROS row with 1); company 2 has no row.
// R1 (lot 7): half A in chamber 1, a non-conforming anomaly 'NE' at a control
//   point the view does not know (order counts as 0); half B in chamber 2,
//   destination CHN from the final classification, sent to rendering.
// R2 (lot 8): half A in chamber 2, 'NR' at control point P1 (order 3), no day
//   record, reason M1; half B has no address of its own.
// R3 (company 2, lot 9, line 20): conforming, chamber 1.
const char* kDay = R"(
CREATE TABLE EMPRESA (CODIGO_EMPRESA NUMBER(5), SIF VARCHAR2(10), CIDADE VARCHAR2(40), UF VARCHAR2(2));
INSERT INTO EMPRESA VALUES (1, '123', 'Goiânia', 'GO'), (2, '456', 'Cuiabá', 'MT');
CREATE TABLE LINHA_PRODUCAO (ID_LINHA_PRODUCAO NUMBER(10), CODIGO_EMPRESA NUMBER(5), DESCRICAO VARCHAR2(40), ATIVA NUMBER(1), TIPO_PROCESSO VARCHAR2(1));
INSERT INTO LINHA_PRODUCAO VALUES (10, 1, 'Abate bovino', 1, 'M'), (20, 2, 'Abate MT', 1, 'M');
CREATE TABLE PARAMETROS (CODIGO_EMPRESA NUMBER(5), UTILIZA_DESCLASSIFICACAO_BANDA NUMBER(1));
INSERT INTO PARAMETROS VALUES (1, 1);
CREATE TABLE ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO NUMBER(10), CODIGO_EMPRESA NUMBER(5), ID_LINHA_PRODUCAO NUMBER(10));
INSERT INTO ORDEM_COMPRA_GADO VALUES (1000, 1, 10), (2000, 2, 20);
CREATE TABLE DESTINO_ABATE (ID_DESTINO_ABATE NUMBER(10), SIGLA VARCHAR2(10), DESCRICAO VARCHAR2(40), TIPO_DESTINO VARCHAR2(4), PRIORIDADE NUMBER(3));
INSERT INTO DESTINO_ABATE VALUES (1, 'UE', 'União Européia', 'P', 1), (2, 'CHN', 'China', 'P', 2), (3, 'GRAX', 'Graxaria', 'GRAX', 9);
CREATE TABLE LOTE_ABATE (ID_LOTE_ABATE NUMBER(10), ID_ORDEM_COMPRA_GADO NUMBER(10), SEQUENCIA NUMBER(5), DATA DATE, ID_DESTINO_ABATE NUMBER(10));
INSERT INTO LOTE_ABATE VALUES (1, 1000, 7, '2024-03-05 00:00:00', 1), (2, 1000, 8, '2024-03-05 00:00:00', 2), (3, 2000, 9, '2024-03-05 00:00:00', 1);
CREATE TABLE DIA (ID_DIA NUMBER(10), NUMERO_DIA VARCHAR2(20), DESCLASSIFICADO NUMBER(1));
INSERT INTO DIA VALUES (1, 'BR123', 0), (3, 'BR333', 0);
CREATE TABLE TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO NUMBER(10), GRAXARIA NUMBER(1), MOTIVO_DESCLASSIFICACAO VARCHAR2(40));
INSERT INTO TIPIFICACAO_GADO VALUES (1, 0, NULL), (2, 1, 'Contusão'), (3, 0, NULL), (4, 0, NULL), (5, 0, NULL), (6, 0, NULL);
CREATE TABLE MOTIVO_DESCLASSIFICACAO (SIGLA VARCHAR2(4), DESCRICAO VARCHAR2(40), CODIGO NUMBER(5));
INSERT INTO MOTIVO_DESCLASSIFICACAO VALUES ('M1', 'Abscesso', 5);
CREATE TABLE CAMARA (ID_CAMARA NUMBER(10), CODIGO_CAMARA NUMBER(5), NUMERO_CAMARA NUMBER(5), DESCRICAO VARCHAR2(40), ATIVO NUMBER(1), TIPO_CAMARA VARCHAR2(1));
INSERT INTO CAMARA VALUES (100, 1, 1, 'Câmara 1', 1, 'C'), (101, 2, 2, 'Câmara 2', 1, 'C'), (102, 3, 3, 'Túnel', 1, 'T');
CREATE TABLE ALMOXARIFADO (CODIGO_ALMOXARIFADO NUMBER(10), CODIGO_EMPRESA NUMBER(5));
INSERT INTO ALMOXARIFADO VALUES (1, 1), (2, 2);
CREATE TABLE ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO NUMBER(10), ID_CAMARA NUMBER(10), CODIGO_ALMOXARIFADO NUMBER(10));
INSERT INTO ENDERECO_ALMOXARIFADO VALUES (500, 100, 1), (501, 101, 1), (502, 102, 2);
CREATE TABLE HISTORICO_ABERTURA_CAMARA (ID_HISTORICO_ABERTURA_CAMARA NUMBER(10), ID_CAMARA NUMBER(10), DATA_ABATE DATE, DATA_FECHAMENTO_CAMARA DATE, MATURACAO NUMBER(1));
INSERT INTO HISTORICO_ABERTURA_CAMARA VALUES (1, 100, '2024-03-05 00:00:00', '2024-03-05 18:00:00', 1), (2, 101, '2024-03-04 00:00:00', NULL, 0);
CREATE TABLE REGISTRO_ABATE (ID_REGISTRO_ABATE NUMBER(10), ID_LOTE_ABATE NUMBER(10), CODIGO_EMPRESA NUMBER(5), SEQUENCIA_ABATE NUMBER(5),
  DATA_ABATE DATE, ID_DIA NUMBER(10), NUMERO_BRINCO VARCHAR2(20), ID_TIPIFICACAO NUMBER(10), ID_TIPIFICACAO_B NUMBER(10),
  ID_ENDERECO_ALMOXARIFADO NUMBER(10), ID_ENDERECO_ALMOXARIFADO_B NUMBER(10), PROCEDENCIA_CAMARA NUMBER(10), PROCEDENCIA_CAMARA_B NUMBER(10),
  PROCEDENCIA_CLASSFINAL NUMBER(10), PROCEDENCIA_CLASSFINAL_B NUMBER(10), MOTIVO_DESCLASSIFICACAO VARCHAR2(4), RESULTADO_CLASSIFICACAO VARCHAR2(2));
INSERT INTO REGISTRO_ABATE VALUES (1, 1, 1, 1, '2024-03-05 00:00:00', 1, 'BRINCO1', 1, 2, 500, 501, NULL, NULL, NULL, 2, NULL, 'EX');
INSERT INTO REGISTRO_ABATE VALUES (2, 2, 1, 2, '2024-03-05 00:00:00', 2, 'BRINCO2', 3, 4, 501, NULL, NULL, NULL, NULL, NULL, 'M1', 'NR');
INSERT INTO REGISTRO_ABATE VALUES (3, 3, 2, 3, '2024-03-05 00:00:00', 3, 'BRINCO3', 5, 6, 500, NULL, NULL, NULL, NULL, NULL, NULL, 'EX');
CREATE TABLE PONTO (PONTO_CONTROLE VARCHAR2(4), ORDEM NUMBER(3));
INSERT INTO PONTO VALUES ('P1', 3), ('P9', 9);
CREATE VIEW V_DESCRICAO_PONTO_CONTROLE AS SELECT PONTO_CONTROLE, ORDEM FROM PONTO;
CREATE TABLE HISTORICO_ANOMALIA (ID_REGISTRO_ABATE NUMBER(10), PONTO_CONTROLE VARCHAR2(4), RESULTADO_CLASSIFICACAO VARCHAR2(2), BANDA VARCHAR2(2));
INSERT INTO HISTORICO_ANOMALIA VALUES (1, 'PX', 'NE', 'A'), (1, 'P9', 'NE', 'B'), (2, 'P1', 'NR', 'A');
)";

void text(sqlite3_context* c, const QString& s)
{
    if (s.isEmpty())
        return sqlite3_result_null(c);
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(c, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

QString arg(sqlite3_value* v) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v))); }

void hostRoutines(sqlite3* db)
{
    auto add = [db](const char* name, int n, void (*fn)(sqlite3_context*, int, sqlite3_value**)) {
        sqlite3_create_function_v2(db, name, n, SQLITE_UTF8, nullptr, fn, nullptr, nullptr, nullptr);
    };
    add("ZOLTA_PEC__PKG_DESTINO_ABATE__CONCATENA_DESTINO_CAMARA", 2,
        [](sqlite3_context* c, int, sqlite3_value** v) { text(c, arg(v[0]) + u':' + arg(v[1])); });
    add("ZOLTA_PEC__PKG_HISTORICO_ANOMALIA__CONCATENA_ANOMALIAS_PONTO_CTRL", 5, [](sqlite3_context* c, int, sqlite3_value** v) {
        text(c, sqlite3_value_int(v[0]) == 2 && arg(v[4]) == u"A" ? QStringLiteral("5") : QString());
    });
    add("ZOLTA__PKG_ZOLTA__GET_EMPRESA", 0, [](sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_double(c, 2); });
    add("ZOLTA__PERMISSAO_EMPRESA", 1, [](sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_int(c, 1); });
    add("ZOLTA_PEC__PKG_LOTE_ABATE__NOME_PECUARISTA_LOTE", 1,
        [](sqlite3_context* c, int, sqlite3_value** v) { text(c, QStringLiteral("Dono%1").arg(sqlite3_value_int(v[0]))); });
    add("ZOLTA_PEC__PKG_LOTE_ABATE__PROPRIEDADE_RURAL_LOTE", 1,
        [](sqlite3_context* c, int, sqlite3_value** v) { text(c, QStringLiteral("Fazenda%1").arg(sqlite3_value_int(v[0]))); });
    // Traced head count: answers only for the stored form of the day.
    add("ZOLTA_PEC__PKG_ORDEM_COMPRA_GADO__TOTAL_ABATIDO_RASTREADO", 2, [](sqlite3_context* c, int, sqlite3_value** v) {
        sqlite3_result_int(c, arg(v[1]) == u"2024-03-05 00:00:00" ? 2 : -1);
    });
}

// One branch of the carcass detail: band `band` ('A' for the first half with
// its band code expression, 'B' for the second), conforming or not.
QString detailBranch(bool second, bool conforming)
{
    const QString ba = QStringLiteral("DECODE(NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0),1, 'A', 'AB')");
    const QString band = second ? QStringLiteral("'B'") : ba;
    const QString b = second ? QStringLiteral("_B") : QString();
    return QStringLiteral(
               "SELECT %1 BANDA, '%2' TIPO, R.SEQUENCIA_ABATE, L.SEQUENCIA SEQ_LOTE, NVL(D.NUMERO_DIA,R.NUMERO_BRINCO) NUMERO_DIA,\n"
               " DA.SIGLA CLASSIFICACAO,\n"
               " SUBSTR(DECODE(T.GRAXARIA,1,T.MOTIVO_DESCLASSIFICACAO,ZOLTA_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO_CAMARA(R.ID_REGISTRO_ABATE,%1)),1,100) STATUS,\n"
               " SUBSTR(ZOLTA_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(R.ID_REGISTRO_ABATE, 'CAM', 0, 0, %1),0,40) ANOMALIAS,\n"
               " DECODE(R.RESULTADO_CLASSIFICACAO, 'NR', 'NR', M.DESCRICAO) MOTIVO, TRIM(USER) USUARIO, E.ID_CAMARA\n"
               "FROM ZOLTA_PCP.LINHA_PRODUCAO LP, ZOLTA_PEC.DIA D, ZOLTA_PEC.REGISTRO_ABATE R, ZOLTA_PEC.TIPIFICACAO_GADO T,\n"
               " ZOLTA_PEC.LOTE_ABATE L, ZOLTA_PEC.ORDEM_COMPRA_GADO OC, ZOLTA_MAT.ENDERECO_ALMOXARIFADO E,\n"
               " ZOLTA_PEC.DESTINO_ABATE DA, ZOLTA_PEC.MOTIVO_DESCLASSIFICACAO M, ZOLTA_PEC.PARAMETROS PR\n"
               "WHERE PR.CODIGO_EMPRESA(+) = OC.CODIGO_EMPRESA\n"
               " AND R.ID_TIPIFICACAO%3 = T.ID_TIPIFICACAO_GADO\n"
               " AND R.ID_LOTE_ABATE = L.ID_LOTE_ABATE\n"
               " AND R.CODIGO_EMPRESA = LP.CODIGO_EMPRESA\n"
               " AND D.ID_DIA(+) = R.ID_DIA\n"
               " AND R.ID_ENDERECO_ALMOXARIFADO%3 = E.ID_ENDERECO_ALMOXARIFADO\n"
               " AND L.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO AND OC.ID_LINHA_PRODUCAO = LP.ID_LINHA_PRODUCAO\n"
               " AND DA.ID_DESTINO_ABATE = NVL(R.PROCEDENCIA_CAMARA%3, NVL(R.PROCEDENCIA_CLASSFINAL%3, L.ID_DESTINO_ABATE))\n"
               " AND R.MOTIVO_DESCLASSIFICACAO = M.SIGLA(+)\n"
               " AND E.ID_CAMARA = :ID_CAMARA\n"
               " AND LP.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO\n"
               " AND %4 EXISTS (select 1 from zolta_pec.historico_anomalia hh, zolta_pec.v_descricao_ponto_controle vp\n"
               "   where hh.ponto_controle = vp.PONTO_CONTROLE(+) and nvl(vp.ORDEM,0) < 7\n"
               "   and hh.id_registro_abate = r.id_registro_abate and hh.resultado_classificacao in ('NR','NE') and hh.banda = %1)\n"
               " AND R.DATA_ABATE = :DATA_ABATE\n"
               " AND (((:filtrarProcedencia = 1) and\n(da.sigla in (select caracter from zolta.clausula_in where chave = 3))) or\n(:filtrarProcedencia = 0))\n"
               " AND (((:FILTRARLOTE = 1) AND\n(L.SEQUENCIA IN (SELECT NUMERO FROM ZOLTA.CLAUSULA_IN WHERE CHAVE = 4))) OR\n(:FILTRARLOTE = 0))\n")
        .arg(band, conforming ? QStringLiteral("Carcaças Conforme") : QStringLiteral("Carcaças não Conforme"), b,
             conforming ? QStringLiteral("NOT") : QString())
        + (second ? QStringLiteral(" AND NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0) = 1\n") : QString());
}

QString detailQuery(const QString& chambers)
{
    QString sql = QStringLiteral("SELECT /*PRG# 8425*/ T.*, count(1) OVER(PARTITION BY T.ID_CAMARA) TOTAL_CAMARA FROM (\n/*RASTREADOS BANDA A*/\n")
        + detailBranch(false, true) + QStringLiteral("UNION ALL\n") + detailBranch(false, false)
        + QStringLiteral("UNION ALL\n/*RASTREADOS BANDA B*/\n") + detailBranch(true, true) + QStringLiteral("UNION ALL\n")
        + detailBranch(true, false) + QStringLiteral(") T\nORDER BY T.SEQ_LOTE, T.SEQUENCIA_ABATE, T.BANDA");
    // The run narrows the chamber to the chambers of the report.
    return sql.replace(QStringLiteral(" = :ID_CAMARA"), QStringLiteral(" IN (") + chambers + u')', Qt::CaseInsensitive);
}

oratest::Binds dayBinds(int line)
{
    return {{QStringLiteral("ID_LINHA_PRODUCAO"), line},
            {QStringLiteral("DATA_ABATE"), QDate(2024, 3, 5)},
            {QStringLiteral("filtrarProcedencia"), 0},
            {QStringLiteral("FILTRARLOTE"), 0}};
}

class ReportShapes : public ::testing::Test {
protected:
    ReportShapes() : db(kDay, {hostRoutines})
    {
        db.exec("CREATE TABLE ZOLTA.CLAUSULA_IN (CHAVE INTEGER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(4000))");
    }
    OraTestDb db;
};

TEST_F(ReportShapes, CarcassDetailPerHalf)
{
    const auto r = db.query(detailQuery(QStringLiteral("100,101")), dayBinds(10));
    EXPECT_EQ(r.columns.join(u',').toStdString(),
              "BANDA,TIPO,SEQUENCIA_ABATE,SEQ_LOTE,NUMERO_DIA,CLASSIFICACAO,STATUS,ANOMALIAS,MOTIVO,USUARIO,ID_CAMARA,TOTAL_CAMARA");
    // R1 half A: unknown control point counts as order 0, so non-conforming.
    // R1 half B: CHN from the final classification, rendering reason as status.
    // R2 half A: no day record (ear tag instead), reason NR, anomaly 5.
    // R2 half B: no address of its own, so no detail row.
    EXPECT_EQ(r.rows.join(u'\n').toStdString(),
              "A|Carcaças não Conforme|1|7|BR123|UE|1:A|~|~|ZOLTA_APP|100|1\n"
              "B|Carcaças Conforme|1|7|BR123|CHN|Contusão|~|~|ZOLTA_APP|101|2\n"
              "A|Carcaças não Conforme|2|8|BRINCO2|CHN|2:A|5|NR|ZOLTA_APP|101|2");
}

TEST_F(ReportShapes, CompanyWithoutParametersGetsWholeCarcasses)
{
    // No PARAMETROS row: the outer join keeps the carcass, labelled AB, and the
    // second-half branches give nothing.
    const auto r = db.query(detailQuery(QStringLiteral("100,101")), dayBinds(20));
    EXPECT_EQ(r.rows.join(u'\n').toStdString(), "AB|Carcaças Conforme|3|9|BR333|UE|3:AB|~|~|ZOLTA_APP|100|1");
}

TEST_F(ReportShapes, FiltersThroughTheScratchTable)
{
    db.exec("INSERT INTO ZOLTA.CLAUSULA_IN (CHAVE, CARACTER) VALUES (3, 'CHN'); INSERT INTO ZOLTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (4, 8)");
    auto binds = dayBinds(10);
    binds[QStringLiteral("filtrarProcedencia")] = 1;
    EXPECT_EQ(db.query(detailQuery(QStringLiteral("100,101")), binds).rows.size(), 2);
    binds[QStringLiteral("FILTRARLOTE")] = 1;
    const auto r = db.query(detailQuery(QStringLiteral("100,101")), binds);
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_TRUE(r.rows[0].startsWith(QStringLiteral("A|Carcaças não Conforme|2|8|"))) << r.rows[0].toStdString();
}

QString chamberBranch(bool second)
{
    return QStringLiteral(
               "SELECT C.NUMERO_CAMARA, C.NUMERO_CAMARA||' - '||C.DESCRICAO CAMARA, DECODE(H.MATURACAO,1,'MATURAÇÃO','SEM MATURAÇÃO') DESC_MATURACAO,\n"
               " H.DATA_FECHAMENTO_CAMARA, NVL(H.DATA_FECHAMENTO_CAMARA,SYSDATE) DATA,\n"
               " ZOLTA_PEC.PKG_ORDEM_COMPRA_GADO.TOTAL_ABATIDO_RASTREADO(:ID_LINHA_PRODUCAO, :DATA_ABATE) TOTAL_ABATIDO,\n"
               " TO_CHAR(LP.ID_LINHA_PRODUCAO) || ' - ' || LP.DESCRICAO DESCRICAO_LINHA,\n"
               " NVL(SUBSTR((SELECT TO_CHAR(WM_CONCAT(NUMERO)) FROM ZOLTA.CLAUSULA_IN C WHERE C.CHAVE = 1), 1, 160), '<Todas>') DescricaofiltroCamara\n"
               "FROM ZOLTA_FIS.EMPRESA EMP, ZOLTA_PCP.LINHA_PRODUCAO LP, ZOLTA_PEC.ORDEM_COMPRA_GADO OC, ZOLTA_PEC.LOTE_ABATE L,\n"
               " ZOLTA_PEC.REGISTRO_ABATE R, ZOLTA_MAT.ENDERECO_ALMOXARIFADO E, ZOLTA_MAT.CAMARA C,\n"
               " (SELECT HH.DATA_FECHAMENTO_CAMARA, HH.MATURACAO, HH.ID_HISTORICO_ABERTURA_CAMARA, HH.ID_CAMARA\n"
               "  FROM ZOLTA_PEC.HISTORICO_ABERTURA_CAMARA HH WHERE HH.DATA_ABATE = :DATA_ABATE) H\n"
               "WHERE EMP.CODIGO_EMPRESA = LP.CODIGO_EMPRESA\n"
               " AND OC.CODIGO_EMPRESA = LP.CODIGO_EMPRESA AND OC.ID_LINHA_PRODUCAO = LP.ID_LINHA_PRODUCAO\n"
               " AND OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO AND L.ID_LOTE_ABATE = R.ID_LOTE_ABATE\n"
               " AND E.ID_CAMARA = C.ID_CAMARA AND C.ID_CAMARA = H.ID_CAMARA(+)\n"
               " AND %1 = E.ID_ENDERECO_ALMOXARIFADO\n"
               " AND C.ATIVO = 1 AND C.TIPO_CAMARA = 'C'\n"
               " AND C.CODIGO_CAMARA IN (SELECT NUMERO FROM ZOLTA.CLAUSULA_IN C WHERE C.CHAVE = 1\n"
               "UNION ALL\n"
               "SELECT C2.CODIGO_CAMARA FROM ZOLTA_MAT.CAMARA C2 WHERE NOT EXISTS(SELECT 1 FROM ZOLTA.CLAUSULA_IN C WHERE C.CHAVE = 1))\n"
               " AND LP.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO AND R.DATA_ABATE = :DATA_ABATE\n")
        .arg(second ? QStringLiteral("nvl(R.ID_ENDERECO_ALMOXARIFADO_B,  R.ID_ENDERECO_ALMOXARIFADO)") : QStringLiteral("R.ID_ENDERECO_ALMOXARIFADO"));
}

QString chamberQuery()
{
    return QStringLiteral("SELECT /*PRG# 8425*/ t.numero_camara, t.camara, t.desc_maturacao, t.data_fechamento_camara, t.total_abatido,\n"
                          " t.descricao_linha, t.DescricaofiltroCamara, count(*) total_camara FROM (\n")
        + chamberBranch(false) + QStringLiteral("union all\n") + chamberBranch(true)
        + QStringLiteral(") t\nGROUP BY t.numero_camara, t.camara, t.desc_maturacao, t.data_fechamento_camara, t.data, t.total_abatido,"
                         " t.descricao_linha, t.DescricaofiltroCamara\nORDER BY NUMERO_CAMARA,DATA");
}

TEST_F(ReportShapes, ChambersOfTheDayCountBothHalves)
{
    // Chamber 1: R1 half A. Chamber 2: R1 half B, R2 half A and R2 half B,
    // which has no address and counts where its first half hangs. Chamber 2's
    // opening record is of another day, so the outer join leaves it empty.
    const auto all = db.query(chamberQuery(), dayBinds(10));
    EXPECT_EQ(all.columns.join(u',').toStdString(),
              "NUMERO_CAMARA,CAMARA,DESC_MATURACAO,DATA_FECHAMENTO_CAMARA,TOTAL_ABATIDO,DESCRICAO_LINHA,DESCRICAOFILTROCAMARA,TOTAL_CAMARA");
    EXPECT_EQ(all.rows.join(u'\n').toStdString(),
              "1|1 - Câmara 1|MATURAÇÃO|2024-03-05 18:00:00|2|10 - Abate bovino|<Todas>|1\n"
              "2|2 - Câmara 2|SEM MATURAÇÃO|~|2|10 - Abate bovino|<Todas>|3");

    // Chambers chosen under key 1: only those, and the header lists them.
    db.exec("INSERT INTO ZOLTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 2), (1, 3)");
    const auto chosen = db.query(chamberQuery(), dayBinds(10));
    EXPECT_EQ(chosen.rows.join(u'\n').toStdString(), "2|2 - Câmara 2|SEM MATURAÇÃO|~|2|10 - Abate bovino|2,3|3");
}

TEST_F(ReportShapes, ConformingLegendWithRenderingRowFromDual)
{
    db.exec("INSERT INTO ZOLTA.CLAUSULA_IN (CHAVE, CARACTER) VALUES (7, 'UE'), (7, 'GRAX')");
    const QString sql = QStringLiteral(
        "SELECT  TMP.* FROM (SELECT DISTINCT A.SIGLA CLASSIFICACAO_RASTREABILIDADE, A.SIGLA || ' - ' || A.DESCRICAO DESCRICAO\n"
        " FROM ZOLTA_PEC.DESTINO_ABATE A WHERE A.SIGLA IN (SELECT CARACTER FROM ZOLTA.CLAUSULA_IN WHERE  CHAVE = 7) AND A.TIPO_DESTINO = 'P'\n"
        "UNION ALL\n"
        "SELECT 'GRAX' CLASSIFICACAO_RASTREABILIDADE, 'GRAX' || ' - ' || 'GRAXARIA' DESCRICAO FROM DUAL\n"
        " WHERE 'GRAX' IN (SELECT CARACTER FROM ZOLTA.CLAUSULA_IN WHERE  CHAVE = 7)) TMP");
    const auto r = db.query(sql);
    EXPECT_EQ(r.columns.join(u',').toStdString(), "CLASSIFICACAO_RASTREABILIDADE,DESCRICAO");
    EXPECT_EQ(r.rows.join(u'\n').toStdString(), "UE|UE - União Européia\nGRAX|GRAX - GRAXARIA");
}

TEST_F(ReportShapes, ProductionLinesOfTheSessionCompanyFirst)
{
    const auto r = db.query(QStringLiteral(
        "select /*PRG#8425*/ * from (select l.id_linha_producao, l.codigo_empresa, l.descricao descricao,\n"
        " decode(l.codigo_empresa, ZOLTA.PKG_ZOLTA.Get_Empresa, 1, 2) campo_ordem\n"
        " from zolta_pcp.linha_producao l, zolta_fis.empresa e where l.codigo_empresa = e.codigo_empresa and l.Ativa=1\n"
        " and ZOLTA.PERMISSAO_EMPRESA( e.codigo_empresa) = 1 and l.tipo_processo = 'M')\norder by campo_ordem, descricao"));
    EXPECT_EQ(r.columns.join(u',').toStdString(), "ID_LINHA_PRODUCAO,CODIGO_EMPRESA,DESCRICAO,CAMPO_ORDEM");
    EXPECT_EQ(r.joined().toStdString(), "20|2|Abate MT|1;10|1|Abate bovino|2");
}

TEST_F(ReportShapes, ChamberAndLotLookups)
{
    db.exec("INSERT INTO ZOLTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (4, 8)");
    // Chambers of type C with an address in a warehouse of company 1, opened on the day.
    const auto chambers = db.query(QStringLiteral(
        "SELECT 0 SEL, C.CODIGO_CAMARA \"Código\", C.DESCRICAO \"Descrição\", C.ATIVO FROM ZOLTA_MAT.CAMARA C\n"
        "WHERE C.TIPO_CAMARA = 'C'\n"
        " AND C.CODIGO_CAMARA NOT IN (SELECT NUMERO FROM ZOLTA.CLAUSULA_IN C WHERE C.CHAVE = 1)\n"
        " AND EXISTS (SELECT 1 FROM ZOLTA_MAT.ENDERECO_ALMOXARIFADO E, ZOLTA_MAT.ALMOXARIFADO A\n"
        "   WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO AND A.CODIGO_EMPRESA = 1 AND E.ID_CAMARA = C.ID_CAMARA)\n"
        " AND EXISTS (SELECT 1 FROM ZOLTA_PEC.HISTORICO_ABERTURA_CAMARA H WHERE H.ID_CAMARA = C.ID_CAMARA AND H.DATA_ABATE = '05/03/2024')\n"
        "ORDER BY C.CODIGO_CAMARA ASC"));
    EXPECT_EQ(chambers.columns.join(u',').toStdString(), "SEL,Código,Descrição,ATIVO");
    EXPECT_EQ(chambers.joined().toStdString(), "0|1|Câmara 1|1");
    // Lots of company 1 on the day, less the ones already listed under key 4.
    const auto lots = db.query(QStringLiteral(
        "select 0 SEL, l.sequencia \"Sequência\", '( '||l.sequencia||' )'||zolta_pec.pkg_lote_abate.nome_pecuarista_lote(l.id_lote_abate)"
        "||' - '||zolta_pec.pkg_lote_abate.propriedade_rural_lote(l.id_lote_abate) \"Propriedade Rural\"\n"
        "from zolta_pec.lote_abate l, zolta_pec.ordem_compra_gado o\n"
        "where l.id_ordem_compra_gado = o.id_ordem_compra_gado and o.codigo_empresa = 1 and l.data = '05/03/2024'\n"
        " and not exists (select 1 from zolta.clausula_in c where c.chave = 4 and c.numero = l.sequencia)\norder by l.sequencia"));
    EXPECT_EQ(lots.joined().toStdString(), "0|7|( 7 )Dono1 - Fazenda1");
}

}  // namespace
