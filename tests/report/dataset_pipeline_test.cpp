// Reports over client datasets: master/detail, the current master row, and a
// handler that reloads a dataset while the report is laid out.
#include "PdfText.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/SqlDialect.h"
#include "platform/report/DataSetPipeline.h"
#include "platform/report/Report.h"
#include "platform/report/ReportOutput.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace report;

namespace {

// A dialect that only names Qt's SQLite driver, so the datasets run on an in-memory database.
struct Lite : dataset::SqlDialect {
    QString qtDriver() const override { return QStringLiteral("QSQLITE"); }
};

// Members are built in declaration order, each taking pointers to ones above it: connection,
// queries, providers, datasets, then the master data source.
struct Data {
    dataset::Connection db;
    dataset::Query qChambers{&db}, qRows{&db}, qLegend{&db};
    dataset::DataSetProvider pChambers{&qChambers}, pRows{&qRows}, pLegend{&qLegend};
    dataset::ClientDataSet chambers, rows, legend;
    dataset::DataSource dsChambers{&chambers};

    Data() {
        // The dialect must be registered before the connection names its driver.
        dataset::registerDriver("ReportTestLite", [] { return std::make_unique<Lite>(); });
        db.setDriverName("ReportTestLite");
        db.setDatabase(":memory:");
        db.execute("CREATE TABLE camara (id_camara INTEGER, camara TEXT)", {});
        db.execute("CREATE TABLE carcaca (id_camara INTEGER, seq INTEGER, sisbov TEXT)", {});
        db.execute("CREATE TABLE legenda (chave INTEGER, descricao TEXT)", {});
        for (int c = 1; c <= 3; ++c) {
            db.execute("INSERT INTO camara VALUES (:C, :N)", {{"C", c}, {"N", QString("CAMARA %1").arg(c)}});
            // Chamber c gets 4 + c rows (5, 6, 7) with SEQ from 9 down, so chamber 2 holds S2-9 to
            // S2-4, inserted in descending order.
            for (int s = 1; s <= 4 + c; ++s)
                db.execute("INSERT INTO carcaca VALUES (:C, :S, :T)",
                           {{"C", c}, {"S", 10 - s}, {"T", QString("S%1-%2").arg(c).arg(10 - s)}});
        }
        db.execute("INSERT INTO legenda VALUES (1, 'ANTIGA'), (2, 'NOVA')", {});
        qChambers.setSqlText("SELECT id_camara AS ID_CAMARA, camara AS CAMARA FROM camara ORDER BY id_camara");
        // All chambers' rows in one result, split in memory by the master link.
        qRows.setSqlText("SELECT id_camara AS ID_CAMARA, seq AS SEQ, sisbov AS SISBOV FROM carcaca");
        qLegend.setSqlText("SELECT descricao AS DESCRICAO FROM legenda WHERE chave = :CHAVE");
        // Key 1 makes the legend open with ANTIGA only.
        qLegend.paramByName("CHAVE").setAsInteger(1);
        chambers.setProvider(&pChambers);
        rows.setProvider(&pRows);
        legend.setProvider(&pLegend);
        chambers.open();
        // Master link and the index on ID_CAMARA;SEQ are set before open, so rows opens already
        // split by chamber and sorted by SEQ ascending.
        rows.setMasterSource(&dsChambers);
        rows.setIndexFieldNames("ID_CAMARA;SEQ");
        rows.setMasterFields("ID_CAMARA");
        rows.open();
        legend.open();
    }
};

}  // namespace

TEST(DataSetPipeline, FollowsTheMastersCurrentRowAndIgnoresCase) {
    Data d;
    DataSetPipeline master("m", &d.chambers), detail("d", &d.rows);
    ASSERT_EQ(master.rowCount(), 3);
    // Pipeline rows are counted from 0 while recNo counts from 1, so row 1 is chamber 2 and recNo
    // is 2.
    master.setCurrentRow(1);
    EXPECT_EQ(d.chambers.recNo(), 2);
    EXPECT_EQ(detail.rowCount(), 6);
    // Field names are matched ignoring case; row 0 is the lowest SEQ, S2-4, and row 6 is past the
    // end of chamber 2's six rows.
    EXPECT_EQ(detail.value(0, "sisbov").toString(), "S2-4");  // index order by SEQ
    EXPECT_EQ(detail.value(5, "Sisbov").toString(), "S2-9");
    EXPECT_FALSE(detail.value(6, "SISBOV").isValid());
    EXPECT_FALSE(detail.hasField("NOPE"));
    master.setCurrentRow(2);
    EXPECT_EQ(detail.rowCount(), 7);
    d.rows.close();
    // Once the dataset is closed the pipeline has no rows and no current row.
    EXPECT_EQ(detail.rowCount(), 0);
    EXPECT_EQ(detail.currentRow(), -1);
}

TEST(DataSetPipeline, ReportPrintsEachChambersOwnRowsAndAReloadedDataset) {
    Data d;
    DataSetPipeline master("ppBDEPipeline1", &d.chambers), detail("ppBDEPipeline2", &d.rows),
        legend("ppBDEPipeline3", &d.legend);
    Report r;
    r.page.orientation = Orientation::Landscape;
    r.pipeline = &master;
    Group& g = r.addGroup("ppGroup2");
    g.breakField = "ID_CAMARA";
    g.newPage = true;
    g.header().height = 6;
    auto& name = g.header().add<DBText>("ppDBText20");
    name.pipeline = &master;
    name.field = "CAMARA";
    name.setGeometry(0, 0, 60, 5);
    r.detail().height = 5;
    auto& sub = r.detail().add<SubReport>("ppSubReport4");
    sub.setGeometry(0, 0, 280, 5);
    sub.report().pipeline = &detail;
    sub.report().detail().height = 4;
    auto& id = sub.report().detail().add<DBText>("ppDBText1");
    id.pipeline = &detail;
    id.field = "SISBOV";
    id.setGeometry(0, 0, 40, 4);
    // The summary's handler reloads the legend with another parameter, as the
    // report's own handlers do, and the legend that follows prints the new rows.
    Band& s = r.summary();
    s.height = 10;
    // Runs before the summary band prints and reopens the legend with key 2, so the legend
    // subreport below must print NOVA and no longer ANTIGA.
    s.beforePrint = [&] {
        d.legend.close();
        d.qLegend.paramByName("CHAVE").setAsInteger(2);
        d.legend.open();
    };
    auto& leg = s.add<SubReport>("ppSubReport6");
    leg.setGeometry(0, 2, 100, 5);
    leg.report().pipeline = &legend;
    leg.report().detail().height = 4;
    auto& text = leg.report().detail().add<DBText>("ppDBText9");
    text.pipeline = &legend;
    text.field = "DESCRICAO";
    text.setGeometry(0, 0, 60, 4);

    printToPdf(r, "datasets.pdf");
    const auto pages = readPdf("datasets.pdf");
    // One page per chamber, since each group starts a new page; the summary lands on the third.
    ASSERT_EQ(pages.size(), 3);
    int printed = 0;
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(pages[p].joined().startsWith(QString("CAMARA %1").arg(p + 1))) << pages[p].joined().toStdString();
        for (const PdfWord& w : pages[p].words) {
            // Only SISBOV values start with S here; each must belong to its page's chamber, and
            // the count 5 + 6 + 7 shows no row was lost or repeated.
            if (!w.text.startsWith('S')) continue;
            EXPECT_TRUE(w.text.startsWith(QString("S%1-").arg(p + 1))) << w.text.toStdString() << " on page " << p + 1;
            ++printed;
        }
    }
    EXPECT_EQ(printed, 5 + 6 + 7);
    EXPECT_TRUE(pages[2].joined().contains("NOVA"));
    EXPECT_FALSE(pages[2].joined().contains("ANTIGA"));
}

int main(int argc, char** argv) {
    // Printing to PDF measures fonts, which needs a QGuiApplication before the tests run.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
