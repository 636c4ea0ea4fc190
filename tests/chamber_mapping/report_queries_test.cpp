// Every stored statement of the report run through the data-access layer on
// the Oracle dialect over a tiny demo day (tiny_day.sql), compared with what
// that day holds when counted by hand.
#include "data/HostSchemas.h"
#include "reports/chamber_mapping/ChamberMappingSql.h"
#include "reports/chamber_mapping/LegendItems.h"

#include "data/RotinasBanco.h"
#include "demo/HostRoutines.h"
#include "demo/HostSchema.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Query.h"
#include "platform/oracle_sqlite/SqliteOraDialect.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>

using namespace chambermapping;

namespace {

const QDate kDay(2026, 3, 5);

using Row = std::map<QString, QVariant>;

// Writes the demo schema and the tiny day into a fresh file; `judgesHalves`
// sets company 1's per-half switch (company 2 always judges halves).
QString writeTinyDay(bool judgesHalves)
{
    const QString path = QDir::current().absoluteFilePath(
        judgesHalves ? QStringLiteral("tiny_day_halves.db") : QStringLiteral("tiny_day_whole.db"));
    QFile::remove(path);
    QFile fixture(QStringLiteral(CHAMBER_TINY_DAY_SQL));
    if (!fixture.open(QIODevice::ReadOnly))
        throw std::runtime_error("tiny_day.sql not found");
    const QByteArray inserts = fixture.readAll();

    sqlite3* raw = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &raw) != SQLITE_OK)
        throw std::runtime_error("cannot create the fixture database");
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    demo::createSchema(db.get());
    auto exec = [&](const QByteArray& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db.get(), sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(message);
        }
    };
    exec(inserts);
    exec(QByteArray("UPDATE PARAMETROS SET UTILIZA_DESCLASSIFICACAO_BANDA = ")
         + (judgesHalves ? "1" : "0") + " WHERE CODIGO_EMPRESA = 1");
    return path;
}

// The 0/1 filter flags bound beside keys 3 and 4.
struct Flags {
    double procedencia = 0;
    double lote = 0;
};

class ReportQueries : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        oraclesqlite::registerDriver(QStringLiteral("SQLiteOra"), hostSchemaNames(), {demo::installHostDatabase});
        wholePath_ = new QString(writeTinyDay(false));
        halvesPath_ = new QString(writeTinyDay(true));
    }
    static void TearDownTestSuite()
    {
        delete wholePath_;
        delete halvesPath_;
    }

    // A connection to the day with company 1 judging whole carcasses or halves.
    void open(bool judgesHalves)
    {
        connection_ = std::make_unique<dataset::Connection>();
        connection_->setDriverName(QStringLiteral("SQLiteOra"));
        connection_->setDatabase(judgesHalves ? *halvesPath_ : *wholePath_);
        connection_->open();
    }

    void SetUp() override { open(false); }

    // Rewrites one IN-list key of the scratch table.
    void putList(int key, const QVariantList& values)
    {
        connection_->execute(QStringLiteral("DELETE ZOLTA.CLAUSULA_IN WHERE CHAVE = :Chave"),
                             {{QStringLiteral("Chave"), key}});
        for (const QVariant& v : values) {
            const bool text = v.typeId() == QMetaType::QString;
            connection_->execute(QStringLiteral("INSERT INTO ZOLTA.CLAUSULA_IN ( CHAVE , %1 ) VALUES ( :CHAVE , :DADOS )")
                                     .arg(text ? QStringLiteral("CARACTER") : QStringLiteral("NUMERO")),
                                 {{QStringLiteral("CHAVE"), key}, {QStringLiteral("DADOS"), v}});
        }
    }

    // Runs a statement text with the run's parameters bound by name (any case);
    // a name the text does not hold is not bound.
    std::vector<Row> run(const QStringList& sql, int line = 10, Flags flags = {}, std::optional<double> camara = {})
    {
        dataset::Query q(connection_.get());
        q.setSql(sql);
        auto bind = [&](const char* name, auto setter) {
            if (dataset::Param* p = q.findParam(QString::fromLatin1(name)))
                setter(*p);
        };
        bind("ID_LINHA_PRODUCAO", [&](dataset::Param& p) { p.setAsFloat(line); });
        bind("DATA_ABATE", [&](dataset::Param& p) { p.setAsDate(kDay); });
        bind("filtrarProcedencia", [&](dataset::Param& p) { p.setAsFloat(flags.procedencia); });
        bind("FILTRARLOTE", [&](dataset::Param& p) { p.setAsFloat(flags.lote); });
        if (camara)
            bind("ID_CAMARA", [&](dataset::Param& p) { p.setAsFloat(*camara); });
        lastColumns_.clear();
        const dataset::ResultSet result = q.open();
        for (const auto& c : result.columns)
            lastColumns_ << c.name;
        std::vector<Row> rows;
        for (const auto& values : result.rows) {
            Row row;
            for (qsizetype i = 0; i < result.columns.size(); ++i)
                row[result.columns[i].name.toUpper()] = values[i];
            rows.push_back(std::move(row));
        }
        return rows;
    }
    std::vector<Row> runStored(const char* name, int line = 10, Flags flags = {}, std::optional<double> camara = {})
    {
        return run(storedSqlLines(QString::fromLatin1(name)), line, flags, camara);
    }

    // Chamber id -> TOTAL_CAMARA of the chamber list.
    std::map<qint64, qint64> chamberTotals(const std::vector<Row>& rows)
    {
        std::map<qint64, qint64> totals;
        for (const Row& r : rows)
            totals[integerValue(r.at("ID_CAMARA"))] += integerValue(r.at("TOTAL_CAMARA"));
        return totals;
    }

    // The detail narrowed to the chambers of the chamber list, as the run does.
    std::vector<Row> detailForRun(int line = 10, Flags flags = {})
    {
        QList<qint64> ids;
        for (const Row& r : runStored("Q_Relatorio", line, flags))
            ids << integerValue(r.at("ID_CAMARA"));
        if (ids.isEmpty())
            return {};
        return run(narrowDetailToChambers(storedSqlLines(QStringLiteral("Q_Classificado")), ids), line, flags);
    }

    // "seq_lote/seq/band@chamber" per detail row, in the statement's order.
    static QStringList detailKeys(const std::vector<Row>& rows)
    {
        QStringList keys;
        for (const Row& r : rows)
            keys << QStringLiteral("%1/%2/%3@%4")
                        .arg(integerValue(r.at("SEQ_LOTE")))
                        .arg(integerValue(r.at("SEQUENCIA_ABATE")))
                        .arg(r.at("BANDA").toString())
                        .arg(integerValue(r.at("ID_CAMARA")));
        return keys;
    }

    static QString text(const QVariant& v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); }

    std::unique_ptr<dataset::Connection> connection_;
    QStringList lastColumns_;
    static QString* wholePath_;
    static QString* halvesPath_;
};

QString* ReportQueries::wholePath_ = nullptr;
QString* ReportQueries::halvesPath_ = nullptr;

}  // namespace

TEST_F(ReportQueries, ProductionLinesOfPermittedCompaniesCurrentCompanyFirst)
{
    const auto ids = [&] {
        QList<qint64> out;
        for (const Row& r : runStored("Q_LinhaProducao"))
            out << integerValue(r.at("ID_LINHA_PRODUCAO"));
        return out;
    };
    connection_->execute(QStringLiteral("BEGIN ZOLTA.PKG_ZOLTA.SET_EMPRESA(:empresa); END;"), {{"empresa", 1.0}});
    EXPECT_EQ(ids(), (QList<qint64>{10, 20}));
    EXPECT_EQ(lastColumns_, (QStringList{"ID_LINHA_PRODUCAO", "CODIGO_EMPRESA", "DESCRICAO", "CAMPO_ORDEM"}));
    connection_->execute(QStringLiteral("BEGIN ZOLTA.PKG_ZOLTA.SET_EMPRESA(:empresa); END;"), {{"empresa", 2.0}});
    EXPECT_EQ(ids(), (QList<qint64>{20, 10}));
}

TEST_F(ReportQueries, CompanyParameters)
{
    dataset::Query q(connection_.get());
    q.setSql(companyParametersSql(true));
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(1);
    const auto result = q.open();
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(integerValue(result.rows[0][0]), 1);
    EXPECT_EQ(integerValue(result.rows[0][1]), 0);
    q.setSql(companyParametersSql(false));
    q.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(3);  // company without parameters
    EXPECT_TRUE(q.open().rows.empty());
}

TEST_F(ReportQueries, ChamberListCountsTwoHalvesPerCarcass)
{
    const auto rows = runStored("Q_Relatorio");
    EXPECT_EQ(lastColumns_, (QStringList{"SIF", "DESCRICAO_LINHA", "TOTAL_ABATIDO", "DATA_ABATE", "ID_LINHA_PRODUCAO",
                                         "DATA_FECHAMENTO_CAMARA", "DATA", "ID_CAMARA", "NUMERO_CAMARA", "CAMARA",
                                         "DESC_MATURACAO", "USUARIO", "DESCRICAOFILTROCAMARA", "TOTAL_CAMARA"}));
    ASSERT_EQ(rows.size(), 2u);
    // Chamber 1: halves of carcasses 1, 8 and 9 plus the first half of 2;
    // chamber 2: carcass 3 (its second half has no address and follows the
    // first) and the second half of 2. Tunnel, inactive chamber, other line
    // and other day stay out.
    EXPECT_EQ(chamberTotals(rows), (std::map<qint64, qint64>{{1, 7}, {2, 3}}));
    const Row& one = rows[0];
    const Row& two = rows[1];
    EXPECT_EQ(integerValue(one.at("NUMERO_CAMARA")), 1);
    EXPECT_EQ(one.at("CAMARA").toString(), QStringLiteral("1 - Câmara Um"));
    EXPECT_EQ(one.at("DESC_MATURACAO").toString(), QStringLiteral("MATURAÇÃO"));
    EXPECT_EQ(one.at("DATA_FECHAMENTO_CAMARA").toDateTime(), QDateTime(kDay, QTime(18, 30)));
    EXPECT_EQ(one.at("DATA").toDateTime(), QDateTime(kDay, QTime(18, 30)));
    EXPECT_EQ(two.at("CAMARA").toString(), QStringLiteral("2 - Câmara Dois"));
    EXPECT_EQ(two.at("DESC_MATURACAO").toString(), QStringLiteral("SEM MATURAÇÃO"));  // not opened on the day
    EXPECT_TRUE(two.at("DATA_FECHAMENTO_CAMARA").isNull());
    EXPECT_FALSE(two.at("DATA").isNull());  // the database's clock
    for (const Row& r : rows) {
        EXPECT_EQ(r.at("SIF").toString(), QStringLiteral("Serviço de Inspeção Federal - 1234 - Goiânia-GO"));
        EXPECT_EQ(r.at("DESCRICAO_LINHA").toString(), QStringLiteral("10 - Abate Bovinos"));
        EXPECT_EQ(integerValue(r.at("TOTAL_ABATIDO")), 4);  // carcasses 1, 2, 3 and 8 carry a DIA
        EXPECT_EQ(r.at("DATA_ABATE").toDate(), kDay);
        EXPECT_EQ(r.at("DESCRICAOFILTROCAMARA").toString(), QStringLiteral("<Todas>"));
    }

    // The other company's line: its own address in chamber 1, own SIF text.
    const auto other = runStored("Q_Relatorio", 20);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(chamberTotals(other), (std::map<qint64, qint64>{{1, 2}}));
    EXPECT_EQ(other[0].at("SIF").toString(), QStringLiteral("Serviço de Inspeção Federal - 777 - Várzea Grande"));
}

TEST_F(ReportQueries, ChamberListIgnoresTheHalfSwitch)
{
    const auto whole = chamberTotals(runStored("Q_Relatorio"));
    open(true);
    EXPECT_EQ(chamberTotals(runStored("Q_Relatorio")), whole);
}

TEST_F(ReportQueries, ChamberListFollowsKeyOne)
{
    putList(1, {102.0});
    auto rows = runStored("Q_Relatorio");
    EXPECT_EQ(chamberTotals(rows), (std::map<qint64, qint64>{{2, 3}}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("DESCRICAOFILTROCAMARA").toString(), QStringLiteral("102"));

    // A chosen chamber that holds nothing that day does not appear.
    putList(1, {101.0, 102.0, 104.0, 999.0});
    rows = runStored("Q_Relatorio");
    EXPECT_EQ(chamberTotals(rows), (std::map<qint64, qint64>{{1, 7}, {2, 3}}));
    const QStringList codes = rows[0].at("DESCRICAOFILTROCAMARA").toString().split(',');
    EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()), (QSet<QString>{"101", "102", "104", "999"}));

    putList(1, {});
    EXPECT_EQ(chamberTotals(runStored("Q_Relatorio")), (std::map<qint64, qint64>{{1, 7}, {2, 3}}));
}

TEST_F(ReportQueries, ChamberFilterTextIsCutAt160Characters)
{
    QVariantList many;
    for (int code = 100000; code < 100040; ++code)  // 40 codes of 6 digits: 279 characters joined
        many << double(code);
    many << 101.0;
    putList(1, many);
    const auto rows = runStored("Q_Relatorio");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("DESCRICAOFILTROCAMARA").toString().size(), 160);
}

TEST_F(ReportQueries, DestinationAndLotFiltersActOnlyWithTheirFlag)
{
    putList(3, {QStringLiteral("UE")});
    putList(4, {2.0});
    // Flags 0: the lists are ignored.
    EXPECT_EQ(chamberTotals(runStored("Q_Relatorio")), (std::map<qint64, qint64>{{1, 7}, {2, 3}}));
    // UE halves: both halves of carcasses 1 and 8 (carcass 2's first half went to CHI in the chamber).
    EXPECT_EQ(chamberTotals(runStored("Q_Relatorio", 10, {1, 0})), (std::map<qint64, qint64>{{1, 4}}));
    // Lot 2: carcasses 3 and 9.
    EXPECT_EQ(chamberTotals(runStored("Q_Relatorio", 10, {0, 1})), (std::map<qint64, qint64>{{1, 2}, {2, 2}}));
    // Both: nothing of lot 2 goes to UE.
    EXPECT_TRUE(runStored("Q_Relatorio", 10, {1, 1}).empty());
    // A flag set with an empty list keeps nothing.
    putList(3, {});
    EXPECT_TRUE(runStored("Q_Relatorio", 10, {1, 0}).empty());
}

TEST_F(ReportQueries, DetailGivesOneRowPerCarcassWithoutTheSwitch)
{
    const auto rows = detailForRun();
    EXPECT_EQ(lastColumns_, (QStringList{"BANDA", "TIPO", "SEQUENCIA_ABATE", "SEQ_LOTE", "NUMERO_DIA",
                                         "DESCLASSIFICADO", "CLASSIFICACAO", "STATUS", "ANOMALIAS", "MOTIVO",
                                         "USUARIO", "ID_DESTINO_ABATE", "GRAXARIA", "ID_CAMARA", "TOTAL_CAMARA"}));
    EXPECT_EQ(detailKeys(rows), (QStringList{"1/1/AB@1", "1/2/AB@1", "1/7/AB@1", "2/3/AB@2", "2/8/AB@1"}));
    std::map<QString, Row> byKey;
    for (const Row& r : rows)
        byKey[detailKeys({r}).first()] = r;
    EXPECT_EQ(integerValue(byKey["1/1/AB@1"].at("TOTAL_CAMARA")), 4);
    EXPECT_EQ(integerValue(byKey["2/3/AB@2"].at("TOTAL_CAMARA")), 1);
    // Chamber destination before final before the lot's.
    EXPECT_EQ(byKey["1/2/AB@1"].at("CLASSIFICACAO").toString(), QStringLiteral("CHI"));
    EXPECT_EQ(byKey["1/1/AB@1"].at("CLASSIFICACAO").toString(), QStringLiteral("UE"));
    // Whole-carcass non-conformity at an early point.
    EXPECT_EQ(byKey["1/7/AB@1"].at("TIPO").toString(), QStringLiteral("Carcaças não Conforme"));
    EXPECT_EQ(byKey["1/1/AB@1"].at("TIPO").toString(), QStringLiteral("Carcaças Conforme"));
    // Conforming destinations of both halves; rendering gives the reason instead.
    EXPECT_EQ(text(byKey["1/1/AB@1"].at("STATUS")), QStringLiteral("UE"));
    EXPECT_EQ(text(byKey["2/3/AB@2"].at("STATUS")), QStringLiteral("GRAX"));
    EXPECT_EQ(integerValue(byKey["2/3/AB@2"].at("GRAXARIA")), 1);
    EXPECT_EQ(text(byKey["1/2/AB@1"].at("ANOMALIAS")), QStringLiteral("12"));
    // Traceability number, else the ear tag.
    EXPECT_EQ(byKey["1/1/AB@1"].at("NUMERO_DIA").toString(), QStringLiteral("105000000000001"));
    EXPECT_EQ(byKey["2/8/AB@1"].at("NUMERO_DIA").toString(), QStringLiteral("BR9"));
    EXPECT_EQ(text(byKey["2/3/AB@2"].at("MOTIVO")), QStringLiteral("NR"));
}

TEST_F(ReportQueries, DetailGivesOneRowPerHalfWithTheSwitch)
{
    open(true);
    const auto rows = detailForRun();
    // Carcass 2's halves hang in different chambers; carcass 3's second half
    // has no address of its own and is missing from the detail.
    EXPECT_EQ(detailKeys(rows), (QStringList{"1/1/A@1", "1/1/B@1", "1/2/A@1", "1/2/B@2", "1/7/A@1", "1/7/B@1",
                                             "2/3/A@2", "2/8/A@1", "2/8/B@1"}));
    std::map<QString, Row> byKey;
    for (const Row& r : rows)
        byKey[detailKeys({r}).first()] = r;
    EXPECT_EQ(integerValue(byKey["1/1/A@1"].at("TOTAL_CAMARA")), 7);
    EXPECT_EQ(integerValue(byKey["1/2/B@2"].at("TOTAL_CAMARA")), 2);
    EXPECT_EQ(byKey["1/2/B@2"].at("CLASSIFICACAO").toString(), QStringLiteral("NAC"));
    // Non-conformity recorded at a point missing from the line still counts.
    EXPECT_EQ(byKey["1/2/B@2"].at("TIPO").toString(), QStringLiteral("Carcaças não Conforme"));
    EXPECT_EQ(byKey["2/3/A@2"].at("TIPO").toString(), QStringLiteral("Carcaças não Conforme"));
    // The whole-carcass record of carcass 8 does not touch its halves.
    EXPECT_EQ(byKey["1/7/A@1"].at("TIPO").toString(), QStringLiteral("Carcaças Conforme"));
    // A late point (chamber) is not a non-conformity but is listed.
    EXPECT_EQ(byKey["1/1/A@1"].at("TIPO").toString(), QStringLiteral("Carcaças Conforme"));
    EXPECT_EQ(text(byKey["1/1/A@1"].at("ANOMALIAS")), QStringLiteral("11"));
    EXPECT_EQ(text(byKey["1/1/A@1"].at("STATUS")), QStringLiteral("UE,CHI"));
    EXPECT_EQ(text(byKey["1/1/B@1"].at("STATUS")), QStringLiteral("UE"));

    // Company 2 judges halves on its own line.
    EXPECT_EQ(detailKeys(detailForRun(20)), (QStringList{"1/1/A@1", "1/1/B@1"}));
}

TEST_F(ReportQueries, DetailFollowsTheFilters)
{
    open(true);
    putList(3, {QStringLiteral("UE")});
    putList(4, {2.0});
    EXPECT_EQ(detailKeys(detailForRun(10, {1, 0})), (QStringList{"1/1/A@1", "1/1/B@1", "1/7/A@1", "1/7/B@1"}));
    EXPECT_EQ(detailKeys(detailForRun(10, {0, 1})), (QStringList{"2/3/A@2", "2/8/A@1", "2/8/B@1"}));
    EXPECT_EQ(detailForRun(10, {0, 0}).size(), 9u);
}

TEST_F(ReportQueries, DetailNarrowedToTheChosenChambersOnly)
{
    open(true);
    const QStringList design = storedSqlLines(QStringLiteral("Q_Classificado"));
    EXPECT_EQ(detailKeys(run(narrowDetailToChambers(design, {2}))), (QStringList{"1/2/B@2", "2/3/A@2"}));
    // The tunnel's carcass appears only when its chamber is asked for.
    EXPECT_EQ(detailKeys(run(narrowDetailToChambers(design, {3}))), (QStringList{"2/4/A@3", "2/4/B@3"}));
    // The design-time text still runs chamber by chamber with the parameter.
    EXPECT_EQ(detailKeys(run(design, 10, {}, 2.0)), (QStringList{"1/2/B@2", "2/3/A@2"}));
}

TEST_F(ReportQueries, SummarySumsMatchTheDetailPerChamber)
{
    for (bool halves : {false, true}) {
        SCOPED_TRACE(halves ? "halves" : "whole carcasses");
        open(halves);
        const auto summary = runStored("Q_Resumo");
        EXPECT_EQ(lastColumns_, (QStringList{"CAMARA", "CLASSIFICACAO_RASTREABILIDADE", "STATUS", "ANOMALIAS",
                                             "CLASSIFICADOS", "DESCLASSIFICADOS", "TOTAL_CAMARA"}));
        std::map<QString, qint64> summaryTotals;
        for (const Row& r : summary) {
            EXPECT_EQ(integerValue(r.at("TOTAL_CAMARA")),
                      integerValue(r.at("CLASSIFICADOS")) + integerValue(r.at("DESCLASSIFICADOS")));
            summaryTotals[r.at("CAMARA").toString()] += integerValue(r.at("TOTAL_CAMARA"));
        }
        std::map<QString, qint64> detailTotals;
        for (const Row& r : detailForRun())
            detailTotals[integerValue(r.at("ID_CAMARA")) == 1 ? "1 - Câmara Um" : "2 - Câmara Dois"] += 1;
        EXPECT_EQ(summaryTotals, detailTotals);
    }
}

TEST_F(ReportQueries, SummaryRowsByHand)
{
    const auto rowsOf = [&](const std::vector<Row>& rows) {
        QStringList out;
        for (const Row& r : rows)
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(r.at("CAMARA").toString(), text(r.at("CLASSIFICACAO_RASTREABILIDADE")),
                            text(r.at("STATUS")), text(r.at("ANOMALIAS")))
                       .arg(integerValue(r.at("CLASSIFICADOS")))
                       .arg(integerValue(r.at("DESCLASSIFICADOS")));
        out.sort();  // rows that tie on chamber and classification come in any order
        return out;
    };
    EXPECT_EQ(rowsOf(runStored("Q_Resumo")), (QStringList{
                                                  "1 - Câmara Um|CHI|<null>|12|1|0",
                                                  "1 - Câmara Um|CHI|<null>|<null>|1|0",
                                                  "1 - Câmara Um|UE|<null>|<null>|0|1",
                                                  "1 - Câmara Um|UE|UE|<null>|1|0",
                                                  "2 - Câmara Dois|CHI|GRAX|<null>|1|0",
                                              }));
    open(true);
    const auto halves = runStored("Q_Resumo");
    EXPECT_EQ(rowsOf(halves), (QStringList{
                                  "1 - Câmara Um|CHI|<null>|<null>|2|0",
                                  "1 - Câmara Um|CHI|CHI|<null>|1|0",
                                  "1 - Câmara Um|UE|<null>|<null>|2|0",
                                  "1 - Câmara Um|UE|UE,CHI|11|1|0",
                                  "1 - Câmara Um|UE|UE|<null>|1|0",
                                  "2 - Câmara Dois|CHI|GRAX|<null>|0|1",
                                  "2 - Câmara Dois|NAC|<null>|<null>|0|1",
                              }));
    // Ordered by chamber then classification.
    QStringList order;
    for (const Row& r : halves)
        order << r.at("CAMARA").toString() + "|" + r.at("CLASSIFICACAO_RASTREABILIDADE").toString();
    QStringList sorted = order;
    std::stable_sort(sorted.begin(), sorted.end());
    EXPECT_EQ(order, sorted);

    // The chamber condition at the marker narrows the summary.
    dataset::Query narrowed;
    narrowed.setSql(storedSqlLines(QStringLiteral("Q_Resumo")));
    ReplaceInSQL(narrowed, kChamberMarker, summaryChamberCondition(QStringLiteral("102")));
    EXPECT_EQ(rowsOf(run(narrowed.sql())), (QStringList{
                                         "2 - Câmara Dois|CHI|GRAX|<null>|0|1",
                                         "2 - Câmara Dois|NAC|<null>|<null>|0|1",
                                     }));
    // It reads no chamber list of its own.
    putList(1, {102.0});
    EXPECT_EQ(runStored("Q_Resumo").size(), halves.size());
}

TEST_F(ReportQueries, LotsOfOneChamber)
{
    const auto lots = [&](double camara, Flags flags = {}) {
        QList<qint64> out;
        for (const Row& r : runStored("Q_Lotes", 10, flags, camara))
            out << integerValue(r.at("LOTE"));
        return out;
    };
    // Carcass 9 has no classification result and is in neither branch.
    EXPECT_EQ(lots(1), (QList<qint64>{1}));
    EXPECT_EQ(lastColumns_, QStringList{"LOTE"});
    EXPECT_EQ(lots(2), (QList<qint64>{2}));
    EXPECT_TRUE(lots(99).empty());
    // Only the run's chambers are asked for, so the statement itself does not
    // look at the chamber's type or state.
    EXPECT_EQ(lots(3), (QList<qint64>{2}));
    open(true);
    EXPECT_EQ(lots(2), (QList<qint64>{1, 2}));  // carcass 2's second half hangs in chamber 2
    putList(4, {1.0});
    EXPECT_EQ(lots(2, {0, 1}), (QList<qint64>{1}));
    // The lots heading reads the final destination, not the chamber's.
    putList(3, {QStringLiteral("CHI")});
    EXPECT_EQ(lots(1, {1, 0}), QList<qint64>{});
    putList(3, {QStringLiteral("UE")});
    EXPECT_EQ(lots(1, {1, 0}), (QList<qint64>{1}));
}

TEST_F(ReportQueries, LegendsReadKeysFiveSixAndSeven)
{
    open(true);
    std::vector<SummaryLegendRow> summary;
    for (const Row& r : runStored("Q_Resumo"))
        summary.push_back({r.at("CLASSIFICACAO_RASTREABILIDADE"), r.at("ANOMALIAS"), r.at("STATUS")});
    const LegendLists lists = legendListsFromSummary(summary);
    QVariantList k5, k6, k7;
    for (const QString& s : lists.classifications) k5 << s;
    for (qint32 c : lists.anomalyCodes) k6 << double(c);
    for (const QString& s : lists.statusCodes) k7 << s;
    putList(5, k5);
    putList(6, k6);
    putList(7, k7);

    const auto legenda = runStored("Q_Legenda");
    EXPECT_EQ(lastColumns_, (QStringList{"CLASSIFICACAO_RASTREABILIDADE", "DESCRICAO", "PH", "LIMITE_PH"}));
    std::map<QString, Row> bySigla;
    for (const Row& r : legenda)
        bySigla[r.at("CLASSIFICACAO_RASTREABILIDADE").toString()] = r;
    ASSERT_EQ(legenda.size(), 3u);  // CHI, NAC, UE once each
    EXPECT_EQ(bySigla["UE"].at("DESCRICAO").toString(), QStringLiteral("UE - União Europeia"));
    const QString ph = bySigla["UE"].at("PH").toString();
    EXPECT_TRUE(ph == QStringLiteral("<= 5.8") || ph == QStringLiteral("<= 5,8")) << ph.toStdString();
    EXPECT_EQ(bySigla["NAC"].at("PH").toString(), QStringLiteral("<= "));  // no limit: Oracle drops the NULL
    EXPECT_TRUE(bySigla.count("CHI"));

    const auto anomalias = runStored("Q_LegendaAnomallias");
    EXPECT_EQ(lastColumns_, (QStringList{"CODIGO", "DESCRICAO"}));
    ASSERT_EQ(anomalias.size(), 1u);
    EXPECT_EQ(anomalias[0].at("DESCRICAO").toString(), QStringLiteral("11 - Hematoma"));

    const auto conforme = runStored("Q_ConformePara");
    EXPECT_EQ(lastColumns_, (QStringList{"CLASSIFICACAO_RASTREABILIDADE", "DESCRICAO"}));
    QStringList descriptions;
    for (const Row& r : conforme)
        descriptions << r.at("DESCRICAO").toString();
    descriptions.sort();
    EXPECT_EQ(descriptions, (QStringList{"CHI - China", "GRAX - GRAXARIA", "UE - União Europeia"}));

    // Without GRAX under key 7 there is no rendering row; an unknown code adds nothing.
    putList(7, {QStringLiteral("UE"), QStringLiteral("ZZZ")});
    const auto plain = runStored("Q_ConformePara");
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].at("DESCRICAO").toString(), QStringLiteral("UE - União Europeia"));
    // A destination that is not of type 'P' stays out of the qualifications legend.
    putList(5, {QStringLiteral("EXP"), QStringLiteral("UE")});
    EXPECT_EQ(runStored("Q_Legenda").size(), 1u);
}

TEST_F(ReportQueries, LookupStatementsOfferWhatIsNotListedYet)
{
    const auto column = [&](const QStringList& sql, int index) {
        dataset::Query q(connection_.get());
        q.setSql(sql);
        QStringList out;
        for (const auto& row : q.open().rows)
            out << row[index].toString();
        return out;
    };
    // Chill chambers of company 1 opened on the day (the inactive one included:
    // the dialog filters on the active flag).
    EXPECT_EQ(column(chamberLookupSql(1, kDay), 1), (QStringList{"101", "104"}));
    EXPECT_EQ(column(chamberLookupSql(2, kDay), 1), (QStringList{"101"}));
    EXPECT_TRUE(column(chamberLookupSql(1, QDate()), 1).isEmpty());
    putList(1, {101.0});
    EXPECT_EQ(column(chamberLookupSql(1, kDay), 1), (QStringList{"104"}));

    EXPECT_EQ(column(lotLookupSql(1, kDay), 1), (QStringList{"1", "2"}));
    EXPECT_TRUE(column(lotLookupSql(1, kDay), 2).first().startsWith(QStringLiteral("( 1 )")));
    putList(4, {1.0});
    EXPECT_EQ(column(lotLookupSql(1, kDay), 1), (QStringList{"2"}));
    EXPECT_EQ(column(lotLookupSql(1, kDay.addDays(-1)), 1), (QStringList{"3"}));

    EXPECT_EQ(column(destinationLookupSql(), 1), (QStringList{"UE", "CHI", "NAC"}));
    putList(3, {QStringLiteral("CHI")});
    EXPECT_EQ(column(destinationLookupSql(), 1), (QStringList{"UE", "NAC"}));
}
