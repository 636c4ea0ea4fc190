// The stored statement texts: fragments the report and the database rely on,
// parameters, branch structure and the markers that the run rewrites.
#include "reports/chamber_mapping/ChamberMappingSql.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

using namespace chambermapping;

namespace {

// Joins with '\n' so that whole-text counts see the same characters as the line checks, except
// that a text broken across two lines can match here but never in a single line.
QString storedText(const QString& name)
{
    return storedSqlLines(name).join(QLatin1Char('\n'));
}

// Splits off comments and string literals so that only SQL words remain.
// An unterminated comment or literal sets *unterminated.
QString codeOnly(const QString& sql, bool* unterminated = nullptr)
{
    // The flag is cleared only when the caller passed a pointer, so the default null call skips
    // every report.
    if (unterminated)
        *unterminated = false;
    QString out;
    // Each step copies one character, or replaces a whole comment or literal and moves i to its
    // last character, so the loop's ++i lands just past it.
    for (qsizetype i = 0; i < sql.size(); ++i) {
        if (sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0 && unterminated)
                *unterminated = true;
            i = end < 0 ? sql.size() : end + 1;
            // The block comment becomes one space so that words on either side do not fuse.
            out += QLatin1Char(' ');
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            // i stops on the newline and ++i steps over it, so a '\n' is written in its place and
            // later lines keep their breaks. A line comment at the very end is not treated as
            // unterminated.
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? sql.size() : end;
            out += QLatin1Char('\n');
        } else if (sql.at(i) == QLatin1Char('\'') || sql.at(i) == QLatin1Char('"')) {
            const QChar q = sql.at(i);
            qsizetype j = i + 1;
            for (; j < sql.size(); ++j) {
                if (sql.at(j) == q) {
                    // A doubled quote is an escaped quote that stays inside the literal. In
                    // 'it''s', the pair at "''" is skipped, and the scan stops only at the final
                    // quote.
                    if (j + 1 < sql.size() && sql.at(j + 1) == q) { ++j; continue; }
                    break;
                }
            }
            // j reaching the end means no closing quote was found, so the rest of the text was
            // taken as the literal.
            if (j >= sql.size() && unterminated)
                *unterminated = true;
            i = j;
            // Each literal becomes a fixed token with spaces around it. The quotes it holds are
            // never counted, because only parentheses are balanced.
            out += QStringLiteral(" '' ");
        } else {
            out += sql.at(i);
        }
    }
    return out;
}

// The names are found on the code-only text, so ":name" in a comment or literal does not count. A
// colon followed by '=' or ')' does not match, and the names keep the case they are written in.
QSet<QString> parameterNames(const QString& sql)
{
    QSet<QString> names;
    // The set compares case-sensitively, so "data_abate" and "DATA_ABATE" are different names
    // here.
    static const QRegularExpression param(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    auto it = param.globalMatch(codeOnly(sql));
    while (it.hasNext())
        names.insert(it.next().captured(1));
    return names;
}

int occurrences(const QString& text, const QString& what, Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    // Counts over whatever text is given. On a joined statement, a match may cross a line break,
    // unlike the per-line count of kFragments.
    return int(text.count(what, cs));
}

// query names a stored statement, text is matched exactly and case-sensitively, and times is the
// exact total over all lines. Extra copies fail just as missing ones do.
struct Fragment {
    const char* query;
    const char* text;
    int times;  // once per branch for branch texts
};

// Texts that must appear word for word, each inside one line of the statement,
// as many times as given.
const Fragment kFragments[] = {
    {"Q_LinhaProducao", "select /*PRG#8425*/ *", 1},
    {"Q_LinhaProducao", "order by campo_ordem, descricao", 1},
    {"Q_LinhaProducao", "zolta_pcp.linha_producao l", 1},
    {"Q_LinhaProducao", "zolta_fis.empresa e", 1},
    {"Q_LinhaProducao", "l.codigo_empresa = e.codigo_empresa", 1},
    {"Q_LinhaProducao", "decode(l.codigo_empresa, ZOLTA.PKG_ZOLTA.Get_Empresa, 1, 2) campo_ordem", 1},
    {"Q_LinhaProducao", "l.Ativa=1", 1},
    {"Q_LinhaProducao", "ZOLTA.PERMISSAO_EMPRESA( e.codigo_empresa) = 1", 1},
    {"Q_LinhaProducao", "l.tipo_processo = 'M'", 1},

    {"Q_Relatorio", "SELECT /*PRG# 8425*/", 1},
    {"Q_Relatorio", "'Serviço de Inspeção Federal - '|| CASE WHEN (NOT (LP.SIF IS NULL)) AND (NOT (LP.LOCAL_PRODUCAO IS NULL)) THEN", 2},
    {"Q_Relatorio", "LP.SIF||' - '||LP.LOCAL_PRODUCAO", 2},
    {"Q_Relatorio", "ELSE (EMP.SIF||' - '|| NVL(LP.LOCAL_PRODUCAO,(EMP.CIDADE || '-' || EMP.UF))) END SIF", 2},
    {"Q_Relatorio", "TO_CHAR(LP.ID_LINHA_PRODUCAO) || ' - ' || LP.DESCRICAO DESCRICAO_LINHA", 2},
    {"Q_Relatorio", "ZOLTA_PEC.PKG_ORDEM_COMPRA_GADO.TOTAL_ABATIDO_RASTREADO(:ID_LINHA_PRODUCAO, :DATA_ABATE) TOTAL_ABATIDO", 2},
    {"Q_Relatorio", "NVL(H.DATA_FECHAMENTO_CAMARA,SYSDATE) DATA", 2},
    {"Q_Relatorio", "C.NUMERO_CAMARA||' - '||C.DESCRICAO CAMARA", 2},
    {"Q_Relatorio", "DECODE(H.MATURACAO,1,'MATURAÇÃO','SEM MATURAÇÃO') DESC_MATURACAO", 2},
    {"Q_Relatorio", "TRIM(USER) USUARIO", 2},
    {"Q_Relatorio", "NVL(SUBSTR((SELECT TO_CHAR(WM_CONCAT(NUMERO)) FROM ZOLTA.CLAUSULA_IN C WHERE C.CHAVE = 1), 1, 160), '<Todas>') DescricaofiltroCamara", 2},
    {"Q_Relatorio", "ZOLTA_PEC.HISTORICO_ABERTURA_CAMARA HH", 2},
    {"Q_Relatorio", "HH.DATA_ABATE = :DATA_ABATE) H", 2},
    {"Q_Relatorio", "C.ID_CAMARA = H.ID_CAMARA(+)", 2},
    {"Q_Relatorio", "DA.ID_DESTINO_ABATE = NVL(R.PROCEDENCIA_CAMARA,NVL(R.PROCEDENCIA_CLASSFINAL, L.ID_DESTINO_ABATE))", 1},
    {"Q_Relatorio", "DA.ID_DESTINO_ABATE = NVL(R.PROCEDENCIA_CAMARA_B, NVL(R.PROCEDENCIA_CLASSFINAL_B, L.ID_DESTINO_ABATE))", 1},
    {"Q_Relatorio", "nvl(R.ID_ENDERECO_ALMOXARIFADO_B,  R.ID_ENDERECO_ALMOXARIFADO) = E.ID_ENDERECO_ALMOXARIFADO", 1},
    {"Q_Relatorio", "C.TIPO_CAMARA = 'C'", 2},
    {"Q_Relatorio", "C.CODIGO_CAMARA IN (SELECT NUMERO FROM ZOLTA.CLAUSULA_IN C WHERE C.CHAVE = 1", 2},
    {"Q_Relatorio", "SELECT C2.CODIGO_CAMARA FROM ZOLTA_MAT.CAMARA C2 WHERE NOT EXISTS(SELECT 1 FROM ZOLTA.CLAUSULA_IN C WHERE C.CHAVE = 1))", 2},
    {"Q_Relatorio", "union all", 1},
    {"Q_Relatorio", "ORDER BY NUMERO_CAMARA,DATA", 1},

    {"Q_Classificado", "SELECT /*PRG# 8425*/", 1},
    {"Q_Classificado", "count(1) OVER(PARTITION BY T.ID_CAMARA) TOTAL_CAMARA", 1},
    {"Q_Classificado", "ORDER BY T.SEQ_LOTE, T.SEQUENCIA_ABATE, T.BANDA", 1},
    {"Q_Classificado", "/*RASTREADOS BANDA A*/", 1},
    {"Q_Classificado", "/*RASTREADOS BANDA B*/", 1},
    {"Q_Classificado", "DECODE(NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0),1, 'A', 'AB') BANDA", 2},
    {"Q_Classificado", "'Carcaças Conforme' TIPO", 2},
    {"Q_Classificado", "'Carcaças não Conforme' TIPO", 2},
    {"Q_Classificado", "NVL(D.NUMERO_DIA,R.NUMERO_BRINCO) NUMERO_DIA", 4},
    {"Q_Classificado", "SUBSTR(DECODE(T.GRAXARIA,1,T.MOTIVO_DESCLASSIFICACAO,ZOLTA_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO_CAMARA(R.ID_REGISTRO_ABATE,DECODE(NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0),1, 'A', 'AB'))),1,100) STATUS", 2},
    {"Q_Classificado", "SUBSTR(DECODE(T.GRAXARIA,1,T.MOTIVO_DESCLASSIFICACAO,ZOLTA_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO_CAMARA(R.ID_REGISTRO_ABATE,'B')),1,100) STATUS", 2},
    {"Q_Classificado", "SUBSTR(ZOLTA_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(R.ID_REGISTRO_ABATE, 'CAM', 0, 0, DECODE(NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0),1, 'A', 'AB')),0,40) ANOMALIAS", 2},
    {"Q_Classificado", "SUBSTR(ZOLTA_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(R.ID_REGISTRO_ABATE, 'CAM', 0, 0, 'B'),0,40) ANOMALIAS", 2},
    {"Q_Classificado", "DECODE(R.RESULTADO_CLASSIFICACAO, 'NR', 'NR', M.DESCRICAO) MOTIVO", 4},
    {"Q_Classificado", "PR.CODIGO_EMPRESA(+)", 4},
    {"Q_Classificado", "D.ID_DIA(+) = R.ID_DIA", 4},
    {"Q_Classificado", "R.MOTIVO_DESCLASSIFICACAO = M.SIGLA(+)", 4},
    {"Q_Classificado", "R.ID_TIPIFICACAO_B = T.ID_TIPIFICACAO_GADO", 2},
    {"Q_Classificado", "R.ID_ENDERECO_ALMOXARIFADO_B = E.ID_ENDERECO_ALMOXARIFADO", 2},
    {"Q_Classificado", "NVL(R.PROCEDENCIA_CAMARA, NVL(R.PROCEDENCIA_CLASSFINAL, L.ID_DESTINO_ABATE))", 2},
    {"Q_Classificado", "NVL(R.PROCEDENCIA_CAMARA_B,NVL(R.PROCEDENCIA_CLASSFINAL_B, L.ID_DESTINO_ABATE))", 2},
    {"Q_Classificado", "E.ID_CAMARA = :ID_CAMARA", 4},
    {"Q_Classificado", "hh.ponto_controle = vp.PONTO_CONTROLE(+)", 4},
    {"Q_Classificado", "nvl(vp.ORDEM,0) < 7", 4},
    {"Q_Classificado", "hh.id_registro_abate = r.id_registro_abate", 4},
    {"Q_Classificado", "hh.resultado_classificacao in ('NR','NE')", 4},
    {"Q_Classificado", "NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0) = 1", 2},

    {"Q_Resumo", "SELECT /*PRG# 8425*/", 1},
    {"Q_Resumo", "/*BANDA A*/", 1},
    {"Q_Resumo", "/*BANDA B*/", 1},
    {"Q_Resumo", "C.NUMERO_CAMARA ||' - '||C.descricao camara", 4},
    {"Q_Resumo", "sum(classificados) classificados", 1},
    {"Q_Resumo", "sum(desclassificados) desclassificados", 1},
    {"Q_Resumo", "sum(classificados) + sum(desclassificados) total_camara", 1},
    {"Q_Resumo", "GROUP BY camara,classificacao_rastreabilidade, status, anomalias", 1},
    {"Q_Resumo", "ORDER BY camara,classificacao_rastreabilidade", 1},
    {"Q_Resumo", "D.id_dia(+) = R.id_dia", 2},
    {"Q_Resumo", "NVL(R.PROCEDENCIA_CAMARA, NVL(R.PROCEDENCIA_CLASSFINAL, L.ID_DESTINO_ABATE))", 2},
    {"Q_Resumo", "NVL(R.PROCEDENCIA_CAMARA_B, NVL(R.PROCEDENCIA_CLASSFINAL_B, L.ID_DESTINO_ABATE))", 2},
    {"Q_Resumo", "C.TIPO_CAMARA = 'C'", 4},
    {"Q_Resumo", "NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0) = 1", 2},

    {"Q_Lotes", "SELECT distinct seq_lote lote", 1},
    {"Q_Lotes", "ORDER BY T.SEQ_LOTE", 1},
    {"Q_Lotes", "/*RASTREADOS BANDA A*/", 1},
    {"Q_Lotes", "/*RASTREADOS BANDA B*/", 1},
    {"Q_Lotes", "ZOLTA_PEC.PKG_HISTORICO_ANOMALIA.CONCAT_ANOMALIAS_MAIOR_Q_PONTO(R.ID_REGISTRO_ABATE, 'CAM', 0, 1, 'B')", 2},
    {"Q_Lotes", "ZOLTA_PEC.PKG_HISTORICO_ANOMALIA.CONCAT_ANOMALIAS_MAIOR_Q_PONTO(R.ID_REGISTRO_ABATE, 'CAM', 0, 1, DECODE(NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0),1, 'A', 'AB'))", 2},
    {"Q_Lotes", "NVL(R.PROCEDENCIA_CLASSFINAL, L.ID_DESTINO_ABATE)", 2},
    {"Q_Lotes", "NVL(R.PROCEDENCIA_CLASSFINAL_B, L.ID_DESTINO_ABATE)", 2},

    {"Q_Legenda", "SELECT DISTINCT TMP.*", 1},
    {"Q_Legenda", "A.SIGLA || ' - ' || A.DESCRICAO DESCRICAO", 1},
    {"Q_Legenda", "'<= ' || A.LIMITE_PH PH", 1},
    {"Q_Legenda", "A.SIGLA IN (SELECT CARACTER FROM ZOLTA.CLAUSULA_IN WHERE  CHAVE = 5)", 1},
    {"Q_Legenda", "A.TIPO_DESTINO = 'P'", 1},
    {"Q_Legenda", "ORDER BY A.PRIORIDADE", 1},

    {"Q_LegendaAnomallias", "ZOLTA_PEC.MOTIVO_DESCLASSIFICACAO M", 1},
    {"Q_LegendaAnomallias", "M.CODIGO||' - '||M.DESCRICAO DESCRICAO", 1},
    {"Q_LegendaAnomallias", "M.CODIGO IN (SELECT NUMERO FROM ZOLTA.CLAUSULA_IN WHERE CHAVE = 6)", 1},
    {"Q_LegendaAnomallias", "ORDER BY M.CODIGO", 1},

    {"Q_ConformePara", "SELECT  TMP.*", 1},
    {"Q_ConformePara", "SELECT DISTINCT A.SIGLA CLASSIFICACAO_RASTREABILIDADE,", 1},
    {"Q_ConformePara", "A.SIGLA || ' - ' || A.DESCRICAO DESCRICAO", 1},
    {"Q_ConformePara", "A.SIGLA IN (SELECT CARACTER FROM ZOLTA.CLAUSULA_IN WHERE  CHAVE = 7)", 1},
    {"Q_ConformePara", "'GRAX' || ' - ' || 'GRAXARIA'", 1},
    {"Q_ConformePara", "'GRAX' IN (SELECT CARACTER FROM ZOLTA.CLAUSULA_IN WHERE  CHAVE = 7)", 1},
    {"Q_ConformePara", "DUAL", 1},
};

// The first line is matched with endsWith so that it may follow WHERE or AND on the same line. The
// other two must equal the trimmed line exactly, in this case.
const QStringList kFilterFP = {
    QStringLiteral("(((:filtrarProcedencia = 1) and"),
    QStringLiteral("(da.sigla in (select caracter from zolta.clausula_in where chave = 3))) or"),
    QStringLiteral("(:filtrarProcedencia = 0))"),
};
// Same shape as kFilterFP but upper case. The check is case-sensitive, so each statement must
// spell the lot filter this way.
const QStringList kFilterFL = {
    QStringLiteral("(((:FILTRARLOTE = 1) AND"),
    QStringLiteral("(L.SEQUENCIA IN (SELECT NUMERO FROM ZOLTA.CLAUSULA_IN WHERE CHAVE = 4))) OR"),
    QStringLiteral("(:FILTRARLOTE = 0))"),
};

}  // namespace

TEST(StoredSqlText, EveryStoredTextLoads)
{
    // Every name that storedSqlNames gives must load, with at least five lines and a non-blank
    // last line.
    for (const QString& name : storedSqlNames()) {
        const QStringList lines = storedSqlLines(name);
        EXPECT_GE(lines.size(), 5) << name.toStdString();
        EXPECT_FALSE(lines.last().trimmed().isEmpty()) << name.toStdString();
        // A '\r' left in any line fails, so a text stored with CRLF endings does not pass.
        for (const QString& line : lines)
            EXPECT_FALSE(line.contains(QLatin1Char('\r'))) << name.toStdString();
    }
    // An unknown name must throw std::runtime_error rather than give an empty list.
    EXPECT_THROW(storedSqlLines(QStringLiteral("Q_Inexistente")), std::runtime_error);
}

TEST(StoredSqlText, HoldsEveryRequiredFragmentWordForWord)
{
    for (const Fragment& f : kFragments) {
        const QStringList lines = storedSqlLines(QString::fromUtf8(f.query));
        const QString fragment = QString::fromUtf8(f.text);
        // The counts of every line are added up, so a fragment that must appear twice may sit on
        // one line or on two.
        int found = 0;
        for (const QString& line : lines)
            found += int(line.count(fragment));
        EXPECT_EQ(found, f.times) << f.query << ": " << f.text;
    }
}

// Both sides are compared as exact, case-sensitive sets, so a missing, extra or differently cased
// parameter fails.
TEST(StoredSqlText, ParametersAreExactlyTheListedNames)
{
    const struct {
        const char* query;
        QSet<QString> names;
    } cases[] = {
        {"Q_LinhaProducao", {}},
        {"Q_Relatorio", {"ID_LINHA_PRODUCAO", "DATA_ABATE", "filtrarProcedencia", "FILTRARLOTE"}},
        {"Q_Classificado", {"ID_CAMARA", "ID_LINHA_PRODUCAO", "DATA_ABATE", "filtrarProcedencia", "FILTRARLOTE"}},
        {"Q_Resumo", {"id_linha_producao", "data_abate", "filtrarProcedencia", "FILTRARLOTE"}},
        {"Q_Lotes", {"id_camara", "ID_LINHA_PRODUCAO", "DATA_ABATE", "filtrarProcedencia", "FILTRARLOTE"}},
        {"Q_Legenda", {}},
        {"Q_LegendaAnomallias", {}},
        {"Q_ConformePara", {}},
    };
    // Statements listed with an empty set must hold no ":name" outside comments and literals.
    for (const auto& c : cases)
        EXPECT_EQ(parameterNames(storedText(QString::fromUtf8(c.query))), c.names) << c.query;
}

TEST(StoredSqlText, BranchesCarryTheirFiltersGateAndComments)
{
    const struct {
        const char* query;
        int branches;
        int secondHalfGates;
        const char* firstComment;
        const char* secondComment;
    } cases[] = {
        {"Q_Relatorio", 2, 0, nullptr, nullptr},
        {"Q_Classificado", 4, 2, "/*RASTREADOS BANDA A*/", "/*RASTREADOS BANDA B*/"},
        {"Q_Resumo", 4, 2, "/*BANDA A*/", "/*BANDA B*/"},
        {"Q_Lotes", 4, 2, "/*RASTREADOS BANDA A*/", "/*RASTREADOS BANDA B*/"},
    };
    // branches is the number of UNION ALL branches, each carrying both filters once, and
    // secondHalfGates is how often the half-switch test appears.
    for (const auto& c : cases) {
        const QStringList lines = storedSqlLines(QString::fromUtf8(c.query));
        const QString text = lines.join(QLatin1Char('\n'));
        SCOPED_TRACE(c.query);
        // The three lines of each filter stand together, once per branch.
        for (const QStringList& filter : {kFilterFP, kFilterFL}) {
            int complete = 0;
            // i + 2 < size keeps the three-line window inside the list. A filter whose lines are
            // split, reordered or reworded is not counted as complete.
            for (qsizetype i = 0; i + 2 < lines.size(); ++i) {
                if (lines[i].trimmed().endsWith(filter[0]) && lines[i + 1].trimmed() == filter[1]
                    && lines[i + 2].trimmed() == filter[2])
                    ++complete;
            }
            EXPECT_EQ(complete, c.branches) << filter[0].toStdString();
        }
        // Counted on the joined text, so the gate may share a line with other conditions.
        EXPECT_EQ(occurrences(text, QStringLiteral("NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0) = 1")), c.secondHalfGates);
        if (c.firstComment) {
            // Comment of branch 1 on its own line just before the first branch,
            // comment of branch 3 before the third; four branches in all.
            const QString a = QString::fromUtf8(c.firstComment), b = QString::fromUtf8(c.secondComment);
            // QStringList::indexOf matches whole elements, so each comment must stand alone on an
            // unindented line. Only the first copy is found.
            const qsizetype ia = lines.indexOf(a), ib = lines.indexOf(b);
            ASSERT_GE(ia, 0);
            ASSERT_GT(ib, ia);
            EXPECT_TRUE(lines[ia + 1].startsWith(QLatin1String("SELECT ")));
            EXPECT_TRUE(lines[ib + 1].startsWith(QLatin1String("SELECT ")));
            // The line before the second comment must be the UNION ALL that opens branch 3.
            EXPECT_EQ(lines[ib - 1].trimmed(), QLatin1String("UNION ALL"));
            // With two UNION ALL lines between the comments, the second comment starts branch 3.
            // One more after it makes four branches, with the last after that comment.
            int unionsBetween = 0;
            for (qsizetype i = ia; i < ib; ++i)
                unionsBetween += lines[i].trimmed() == QLatin1String("UNION ALL");
            EXPECT_EQ(unionsBetween, 2);  // branch 1 | branch 2 | branch 3
            int unionsAfter = 0;
            for (qsizetype i = ib; i < lines.size(); ++i)
                unionsAfter += lines[i].trimmed() == QLatin1String("UNION ALL");
            EXPECT_EQ(unionsAfter, 1);
            // The second-half gate sits only in branches 3 and 4.
            const QString firstHalf = lines.mid(0, ib).join(QLatin1Char('\n'));
            EXPECT_EQ(occurrences(firstHalf, QStringLiteral("NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0) = 1")), 0);
        }
    }
}

TEST(StoredSqlText, DetailChamberPredicateIsTheNarrowingPoint)
{
    const QString detail = storedText(QStringLiteral("Q_Classificado"));
    // The case-insensitive count and the exact count must both be 4, so every chamber predicate of
    // the detail is spelled "E.ID_CAMARA" in upper case, and there is no other " = :ID_CAMARA" in
    // any case.
    EXPECT_EQ(occurrences(detail, QStringLiteral(" = :ID_CAMARA"), Qt::CaseInsensitive), 4);
    EXPECT_EQ(occurrences(detail, QStringLiteral("E.ID_CAMARA = :ID_CAMARA")), 4);
    // The lots query keeps its own chamber parameter and is never narrowed.
    EXPECT_EQ(occurrences(storedText(QStringLiteral("Q_Lotes")), QStringLiteral("E.ID_CAMARA = :id_camara")), 4);
}

TEST(StoredSqlText, SummaryMarkerFollowsEachChamberJoinOnItsOwnLine)
{
    const QStringList lines = storedSqlLines(QStringLiteral("Q_Resumo"));
    int markers = 0;
    // Each line holding the marker must hold nothing else and come right after a chamber join.
    // Exactly four are expected, one per branch.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains(kChamberMarker))
            continue;
        ++markers;
        EXPECT_EQ(lines[i].trimmed(), kChamberMarker);
        // A marker on the first line has no line above it, so the test stops here instead of
        // reading index -1.
        ASSERT_GT(i, 0);
        EXPECT_TRUE(lines[i - 1].trimmed().endsWith(QLatin1String("C.id_camara = E.id_camara")))
            << lines[i - 1].toStdString();
    }
    EXPECT_EQ(markers, 4);
    // The summary reads no chamber list of its own: only the marker narrows it.
    EXPECT_FALSE(storedText(QStringLiteral("Q_Resumo")).contains(QStringLiteral("CHAVE = 1")));
}

TEST(StoredSqlText, TagCommentsStartTheReportStatements)
{
    // The first line of the production-line statement uses a lower-case tag with no space after
    // '#'. The other three use the upper-case form with a space, and each needs a trailing space
    // before the next word.
    EXPECT_TRUE(storedSqlLines(QStringLiteral("Q_LinhaProducao")).first().startsWith(QLatin1String("select /*PRG#8425*/ *")));
    for (const char* q : {"Q_Relatorio", "Q_Classificado", "Q_Resumo"})
        EXPECT_TRUE(storedSqlLines(QString::fromUtf8(q)).first().startsWith(QLatin1String("SELECT /*PRG# 8425*/ ")))
            << q;
}

TEST(StoredSqlText, ParenthesesAndQuotesBalance)
{
    for (const QString& name : storedSqlNames()) {
        // It starts as true so that codeOnly must clear it itself; a run that never touched the
        // flag would fail.
        bool unterminated = true;
        const QString code = codeOnly(storedText(name), &unterminated);
        EXPECT_FALSE(unterminated) << name.toStdString();
        // lowest catches a ')' before its '(': "())(" ends at depth 0, but lowest reaches -1 and
        // fails.
        int depth = 0, lowest = 0;
        for (QChar c : code) {
            depth += c == QLatin1Char('(') ? 1 : c == QLatin1Char(')') ? -1 : 0;
            lowest = std::min(lowest, depth);
        }
        EXPECT_EQ(depth, 0) << name.toStdString();
        EXPECT_EQ(lowest, 0) << name.toStdString();
    }
}
