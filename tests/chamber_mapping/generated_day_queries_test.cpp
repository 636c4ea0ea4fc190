// The report's statements on a generated demo day, checked against counts
// made with plain SQLite straight from the demo tables.
#include "data/HostSchemas.h"
#include "reports/chamber_mapping/ChamberMappingSql.h"

#include "demo/DayGenerator.h"
#include "demo/HostRoutines.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/Query.h"
#include "platform/oracle_sqlite/SqliteOraDialect.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSet>

#include <sqlite3.h>

#include <map>
#include <set>
#include <memory>

using namespace chambermapping;

namespace {

// plainCounts binds this same day as the text "2024-03-05 00:00:00", so the two must stay in step.
const QDate kDay(2024, 3, 5);

using Counts = std::map<qint64, qint64>;  // ID_CAMARA -> rows

// Halves per chill chamber as the chamber list counts them: every carcass
// twice, the second half in its own chamber or else in the first half's, each
// half with its own destination; times the chamber's opening records of the day.
const char* kPlainHalves = R"SQL(
SELECT C.ID_CAMARA,
       COUNT(*) * MAX(1, (SELECT COUNT(*) FROM HISTORICO_ABERTURA_CAMARA H
                           WHERE H.ID_CAMARA = C.ID_CAMARA AND H.DATA_ABATE = ?2))
  FROM (SELECT R.ID_LOTE_ABATE, R.DATA_ABATE, R.CODIGO_EMPRESA, R.ID_ENDERECO_ALMOXARIFADO AS ADDR,
               COALESCE(R.PROCEDENCIA_CAMARA, R.PROCEDENCIA_CLASSFINAL) AS DEST
          FROM REGISTRO_ABATE R
        UNION ALL
        SELECT R.ID_LOTE_ABATE, R.DATA_ABATE, R.CODIGO_EMPRESA,
               COALESCE(R.ID_ENDERECO_ALMOXARIFADO_B, R.ID_ENDERECO_ALMOXARIFADO),
               COALESCE(R.PROCEDENCIA_CAMARA_B, R.PROCEDENCIA_CLASSFINAL_B)
          FROM REGISTRO_ABATE R) HALF
  JOIN LOTE_ABATE L ON L.ID_LOTE_ABATE = HALF.ID_LOTE_ABATE
  JOIN ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
  JOIN LINHA_PRODUCAO LP ON LP.ID_LINHA_PRODUCAO = OC.ID_LINHA_PRODUCAO AND LP.CODIGO_EMPRESA = OC.CODIGO_EMPRESA
  JOIN EMPRESA EMP ON EMP.CODIGO_EMPRESA = LP.CODIGO_EMPRESA
  JOIN DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = COALESCE(HALF.DEST, L.ID_DESTINO_ABATE)
  JOIN ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = HALF.ADDR
  JOIN CAMARA C ON C.ID_CAMARA = E.ID_CAMARA AND C.ATIVO = 1 AND C.TIPO_CAMARA = 'C'
 WHERE LP.ID_LINHA_PRODUCAO = ?1 AND HALF.DATA_ABATE = ?2
 GROUP BY C.ID_CAMARA
)SQL";

// Detail rows per chamber: the first half (the whole carcass without the
// per-half switch) where it hangs, and with the switch the second half where
// its own address puts it.
const char* kPlainDetail = R"SQL(
SELECT E.ID_CAMARA, COUNT(*)
  FROM (SELECT R.ID_LOTE_ABATE, R.DATA_ABATE, R.CODIGO_EMPRESA, R.ID_ENDERECO_ALMOXARIFADO AS ADDR,
               COALESCE(R.PROCEDENCIA_CAMARA, R.PROCEDENCIA_CLASSFINAL) AS DEST, 0 AS SECOND
          FROM REGISTRO_ABATE R
        UNION ALL
        SELECT R.ID_LOTE_ABATE, R.DATA_ABATE, R.CODIGO_EMPRESA, R.ID_ENDERECO_ALMOXARIFADO_B,
               COALESCE(R.PROCEDENCIA_CAMARA_B, R.PROCEDENCIA_CLASSFINAL_B), 1
          FROM REGISTRO_ABATE R) HALF
  JOIN LOTE_ABATE L ON L.ID_LOTE_ABATE = HALF.ID_LOTE_ABATE
  JOIN ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
  JOIN LINHA_PRODUCAO LP ON LP.ID_LINHA_PRODUCAO = OC.ID_LINHA_PRODUCAO AND LP.CODIGO_EMPRESA = HALF.CODIGO_EMPRESA
  LEFT JOIN PARAMETROS PR ON PR.CODIGO_EMPRESA = OC.CODIGO_EMPRESA
  JOIN DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = COALESCE(HALF.DEST, L.ID_DESTINO_ABATE)
  JOIN ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = HALF.ADDR
 WHERE LP.ID_LINHA_PRODUCAO = ?1 AND HALF.DATA_ABATE = ?2
   AND (HALF.SECOND = 0 OR COALESCE(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0) = 1)
 GROUP BY E.ID_CAMARA
)SQL";

// Binds ?1 to the line and ?2 to the day, then maps the first column of each row to the second. A
// prepare failure throws with SQLite's message, and the unique_ptr finalizes the statement on
// every exit.
Counts plainCounts(sqlite3* db, const char* sql, int line)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
    sqlite3_bind_int(raw, 1, line);
    sqlite3_bind_text(raw, 2, "2024-03-05 00:00:00", -1, SQLITE_STATIC);
    Counts counts;
    while (sqlite3_step(raw) == SQLITE_ROW)
        counts[sqlite3_column_int64(raw, 0)] = sqlite3_column_int64(raw, 1);
    return counts;
}

// The demo database is built once per suite. Each test then opens a connection through the
// registered driver and a plain read-only SQLite handle on the same file.
class GeneratedDay : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The driver is registered before the database is generated and before any connection
        // names it.
        oraclesqlite::registerDriver(QStringLiteral("SQLiteOra"), hostSchemaNames(), {demo::installHostDatabase});
        // path_ and summary_ are created on the heap here and deleted in TearDownTestSuite.
        path_ = new QString(QDir::current().absoluteFilePath(QStringLiteral("generated_day.db")));
        demo::DayOptions options;
        options.seed = 8;
        options.carcasses = 240;
        options.chambers = 8;
        options.rolePassword = "senha-de-teste";  // the generator insists on one; the role is not used here
        // The summary lists each company's slaughter lines and whether it judges each half, and
        // the test iterates over both.
        summary_ = new demo::DaySummary(demo::writeDemoDatabase(path_->toStdString(), options));
    }
    static void TearDownTestSuite()
    {
        delete path_;
        delete summary_;
    }
    void SetUp() override
    {
        connection_.setDriverName(QStringLiteral("SQLiteOra"));
        connection_.setDatabase(*path_);
        // The reference counts read the file read-only, outside the report's connection.
        ASSERT_EQ(sqlite3_open_v2(path_->toUtf8().constData(), &plain_, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    }
    void TearDown() override { sqlite3_close(plain_); }

    // Every report statement gets the line, the day and both filter switches. The switches are set
    // to 0 and the line is bound as a float.
    dataset::ResultSet run(const QStringList& sql, int line)
    {
        dataset::Query q(&connection_);
        q.setSql(sql);
        q.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsFloat(line);
        q.paramByName(QStringLiteral("DATA_ABATE")).setAsDate(kDay);
        q.paramByName(QStringLiteral("FILTRARPROCEDENCIA")).setAsFloat(0);
        q.paramByName(QStringLiteral("FILTRARLOTE")).setAsFloat(0);
        return q.open();
    }
    // Columns are looked up by name, ignoring case. A missing column throws instead of returning
    // an index.
    static int column(const dataset::ResultSet& rs, const char* name)
    {
        for (int i = 0; i < rs.columns.size(); ++i)
            if (rs.columns[i].name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return i;
        throw std::runtime_error(std::string("no column ") + name);
    }

    dataset::Connection connection_;
    sqlite3* plain_ = nullptr;
    static QString* path_;
    static demo::DaySummary* summary_;
};

QString* GeneratedDay::path_ = nullptr;
demo::DaySummary* GeneratedDay::summary_ = nullptr;

}  // namespace

TEST_F(GeneratedDay, EveryLineMatchesThePlainCounts)
{
    int linesWithCarcasses = 0;
    std::set<bool> modesSeen;
    for (const demo::GeneratedCompany& company : summary_->companies) {
        for (int line : company.slaughterLines) {
            SCOPED_TRACE("line " + std::to_string(line));
            // Chamber list: two halves per carcass in each chamber.
            const dataset::ResultSet chambers = run(storedSqlLines(QStringLiteral("Q_Relatorio")), line);
            Counts listed;
            std::map<qint64, QString> names;
            QList<qint64> ids;
            for (const auto& row : chambers.rows) {
                const qint64 id = integerValue(row[column(chambers, "ID_CAMARA")]);
                // One chamber can appear on several rows, so TOTAL_CAMARA is summed per chamber.
                listed[id] += integerValue(row[column(chambers, "TOTAL_CAMARA")]);
                names[id] = row[column(chambers, "CAMARA")].toString();
                // ids keeps each chamber once, in first-seen order, for the IN list.
                if (!ids.contains(id))
                    ids << id;
            }
            EXPECT_EQ(listed, plainCounts(plain_, kPlainHalves, line));
            // A line with no chambers is skipped, because narrowing with an empty list throws.
            if (ids.isEmpty())
                continue;
            ++linesWithCarcasses;

            // Detail narrowed to the run's chambers, one row per carcass or per half.
            const dataset::ResultSet detail =
                run(narrowDetailToChambers(storedSqlLines(QStringLiteral("Q_Classificado")), ids), line);
            Counts detailed;
            std::map<QString, qint64> detailByName;
            QSet<QString> bands;
            for (const auto& row : detail.rows) {
                const qint64 id = integerValue(row[column(detail, "ID_CAMARA")]);
                ++detailed[id];
                ++detailByName[names[id]];
                bands << row[column(detail, "BANDA")].toString();
            }
            Counts plainDetail = plainCounts(plain_, kPlainDetail, line);
            // The plain detail counts every chamber, so the chambers outside this run's list are
            // removed before comparing.
            std::erase_if(plainDetail, [&](const auto& kv) { return !ids.contains(kv.first); });
            EXPECT_EQ(detailed, plainDetail);
            // Each detail row's TOTAL_CAMARA must equal the number of detail rows in its chamber.
            for (const auto& row : detail.rows)
                EXPECT_EQ(integerValue(row[column(detail, "TOTAL_CAMARA")]),
                          detailed[integerValue(row[column(detail, "ID_CAMARA")])]);
            // Companies that judge each half may only show bands A and B. The others show only AB.
            if (company.judgesEachHalf)
                EXPECT_TRUE(bands.subtract({"A", "B"}).isEmpty());
            else
                EXPECT_EQ(bands, QSet<QString>{"AB"});
            modesSeen.insert(company.judgesEachHalf);

            // Summary: per chamber, classified plus declassified equals the detail.
            const dataset::ResultSet summary = run(storedSqlLines(QStringLiteral("Q_Resumo")), line);
            std::map<QString, qint64> summed;
            for (const auto& row : summary.rows)
                summed[row[column(summary, "CAMARA")].toString()] +=
                    integerValue(row[column(summary, "CLASSIFICADOS")])
                    + integerValue(row[column(summary, "DESCLASSIFICADOS")]);
            // Per chamber name, classified plus declassified must equal the detail rows counted
            // under that name.
            EXPECT_EQ(summed, detailByName);
        }
    }
    // At least two lines must have had carcasses, so that the narrowing and summary checks
    // actually ran.
    EXPECT_GE(linesWithCarcasses, 2);
    EXPECT_EQ(modesSeen, (std::set<bool>{false, true}));  // both company modes were exercised
}
