// One press prints from one snapshot: the map printed with reuse of the
// generation's rows reads exactly as the map printed by reloading at every
// chamber, for every combination of filters, on the demo day and on a day of
// 3,000 carcasses; with reuse each distinct query runs once per press (the
// lots of each chamber once), and the next press sees what changed in between.
#include "ChamberFormDatabase.h"
#include "PdfPages.h"

#include "data/U_Global_Library.h"
#include "demo/DayGenerator.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/Snapshot.h"
#include "reports/chamber_mapping/tools/ReportRunner.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace chamberform;

namespace {

struct Printed {
    QStringList messages;
    QString text;  // every page, emission time masked
    std::vector<std::pair<QString, dataset::BoundParams>> queries;  // SELECTs as run
};

QString masked(QStringList pages)
{
    static const QRegularExpression emission(QStringLiteral("Emissão:\\s+\\S+\\s+\\S+"));
    return pages.join(QStringLiteral("\f")).replace(emission, QStringLiteral("Emissão: <hora>"));
}

Printed print(chambermapping::ReportRequest request, bool reuse, const QString& pdf)
{
    dataset::Connection& connection = *Global_Library->DBXConnection;
    connection.setSnapshotReuse(reuse);
    Printed out;
    QFile::remove(pdf);
    request.pdf = pdf;
    // The queries of the press alone (showing the window and choosing the line run their own).
    const chambermapping::ReportOutcome outcome = chambermapping::runReportWindow(
        request, [&](TF_RMapeamentoCamaraResfriamentoV6&, const std::function<void()>& press) {
            connection.setStatementObserver([&out](const QString& sql, const dataset::BoundParams& params, std::chrono::nanoseconds) {
                if (sql.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive))
                    out.queries.push_back({sql, params});
            });
            press();
            connection.setStatementObserver({});
        });
    connection.setSnapshotReuse(true);
    out.messages = outcome.messages;
    if (outcome.pdfWritten)
        out.text = masked(pdfPages(pdf));
    return out;
}

// How many of the queries ran before with the same text and values.
int repeats(const Printed& p)
{
    int n = 0;
    for (size_t i = 0; i < p.queries.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            const auto& a = p.queries[i];
            const auto& b = p.queries[j];
            bool same = a.first == b.first && a.second.size() == b.second.size();
            for (size_t k = 0; same && k < a.second.size(); ++k)
                same = dataset::sameBoundValue(a.second[k].value, b.second[k].value);
            if (same) {
                ++n;
                break;
            }
        }
    return n;
}

int runsOf(const Printed& p, const QString& marker)
{
    return int(std::count_if(p.queries.begin(), p.queries.end(), [&](const auto& q) { return q.first.contains(marker); }));
}

QStringList firstValues(const LibraryOnDatabase& db, const QString& sql, int count)
{
    return db.secondColumn(sql).mid(0, count);
}

}  // namespace

class ChamberFormSnapshot : public QObject {
    Q_OBJECT
    QString demoPath_, largePath_;
    demo::DaySummary demo_, large_;
    const QString day_ = QStringLiteral("05/03/2024");

    // Every combination of the three list filters, with both display options
    // taking both values along the way, printed on both paths.
    void everyCombinationPrintsTheSame(const QString& path, const demo::GeneratedCompany& company, int combinations)
    {
        LibraryOnDatabase db(path, company.code);
        const QStringList chambers = firstValues(
            db, "SELECT 0, C.CODIGO_CAMARA FROM ZOLTA_MAT.CAMARA C WHERE C.ATIVO = 1 AND C.TIPO_CAMARA = 'C' ORDER BY 2", 2);
        const QStringList destinations = firstValues(
            db, "SELECT 0, DA.SIGLA FROM ZOLTA_PEC.DESTINO_ABATE DA WHERE DA.ID_DESTINO_ABATE IN "
                "(SELECT L.ID_DESTINO_ABATE FROM ZOLTA_PEC.LOTE_ABATE L) ORDER BY 2", 2);
        const QStringList lots = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")};
        QCOMPARE(chambers.size(), 2);
        QVERIFY(!destinations.isEmpty());
        int printedMaps = 0;
        for (int combination = 0; combination < combinations; ++combination) {
            chambermapping::ReportRequest request;
            request.line = company.slaughterLines.front();
            request.date = day_;
            if (combination & 1)
                request.chambers = chambers;
            if (combination & 2)
                request.destinations = destinations;
            if (combination & 4)
                request.lots = lots;
            // The display options take both values within the first eight too.
            request.conformePara = (combination & 8) ? combination % 2 == 1 : combination % 2 == 0;
            request.assinaturas = (combination & 16) ? combination % 3 != 0 : combination % 3 == 0;
            const QString name = QStringLiteral("combinação %1 (câmaras %2, habilitações %3, lotes %4, conforme %5, assinaturas %6)")
                                     .arg(combination)
                                     .arg(request.chambers.join(','), request.destinations.join(','), request.lots.join(','))
                                     .arg(request.conformePara)
                                     .arg(request.assinaturas);
            const Printed reload = print(request, false, QDir::current().absoluteFilePath("reload.pdf"));
            const Printed snapshot = print(request, true, QDir::current().absoluteFilePath("snapshot.pdf"));
            QVERIFY2(reload.messages == snapshot.messages, qPrintable(name));
            QVERIFY2(reload.text == snapshot.text, qPrintable(name));
            if (reload.messages.isEmpty()) {
                QVERIFY2(!snapshot.text.isEmpty(), qPrintable(name));
                ++printedMaps;
                QVERIFY2(repeats(snapshot) == 0, qPrintable(name));  // each distinct query once
                // The lots of each chamber once, and no more often than the chamber headers.
                const int chamberHeaders = int(snapshot.text.count(QStringLiteral("Identificação dos Lotes:")));
                QVERIFY2(runsOf(snapshot, QStringLiteral("SELECT distinct seq_lote lote")) <= chamberHeaders, qPrintable(name));
                QVERIFY2(runsOf(reload, QStringLiteral("SELECT distinct seq_lote lote")) > 0, qPrintable(name));
            }
        }
        QVERIFY(printedMaps >= combinations / 2);
    }

private slots:
    void initTestCase()
    {
        demo_ = writeGeneratedDay(QStringLiteral("snapshot_demo_day.db"), 160, 4, 2, demoPath_);
        large_ = writeGeneratedDay(QStringLiteral("snapshot_large_day.db"), 3000, 20, 1, largePath_);
    }

    void demoDayEveryFilterCombination_data()
    {
        QTest::addColumn<bool>("judgesHalves");
        QTest::newRow("halves judged on their own") << true;
        QTest::newRow("whole carcasses") << false;
    }

    void demoDayEveryFilterCombination()
    {
        QFETCH(bool, judgesHalves);
        for (const auto& c : demo_.companies)
            if (c.judgesEachHalf == judgesHalves && c.permitted && c.hasParameters && c.carcasses > 0 &&
                !c.slaughterLines.empty())
                return everyCombinationPrintsTheSame(demoPath_, c, 32);
        QFAIL("no company of that kind on the demo day");
    }

    void dayOf3000CarcassesEveryFilterCombination()
    {
        for (const auto& c : large_.companies)
            if (c.permitted && c.hasParameters && c.carcasses > 0 && !c.slaughterLines.empty())
                return everyCombinationPrintsTheSame(largePath_, c, 8);
        QFAIL("no printable company on the large day");
    }

    void theNextPressSeesRowsAddedInBetween()
    {
        const demo::GeneratedCompany* company = nullptr;
        for (const auto& c : demo_.companies)
            if (c.permitted && c.hasParameters && c.carcasses > 0 && !c.slaughterLines.empty())
                company = &c;
        QVERIFY(company);
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("snapshot_growing_day.db"));
        QFile::remove(path);
        QVERIFY(QFile::copy(demoPath_, path));
        LibraryOnDatabase db(path, company->code);
        chambermapping::ReportRequest request;
        request.line = company->slaughterLines.front();
        request.date = day_;
        const QString pdf = QDir::current().absoluteFilePath("growing.pdf");
        const Printed before = print(request, true, pdf);
        QVERIFY2(before.messages.isEmpty(), qPrintable(before.messages.join('|')));
        QVERIFY(!before.text.contains(QStringLiteral("98765")));

        // A carcass slaughtered while the map was on screen: a copy of one of the line's, under a new sequence.
        execFile(path, QStringLiteral(
                           "CREATE TEMP TABLE NOVA AS SELECT R.* FROM REGISTRO_ABATE R"
                           " JOIN LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE"
                           " JOIN ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"
                           " WHERE OC.ID_LINHA_PRODUCAO = %1 AND R.DATA_ABATE = '2024-03-05 00:00:00'"
                           " AND R.ID_ENDERECO_ALMOXARIFADO IS NOT NULL AND R.ID_TIPIFICACAO IS NOT NULL"
                           " ORDER BY R.ID_REGISTRO_ABATE LIMIT 1;"
                           "UPDATE NOVA SET ID_REGISTRO_ABATE = (SELECT MAX(ID_REGISTRO_ABATE) + 1 FROM REGISTRO_ABATE),"
                           " SEQUENCIA_ABATE = 98765;"
                           "INSERT INTO REGISTRO_ABATE SELECT * FROM NOVA;")
                           .arg(request.line));
        QCOMPARE(db.secondColumn("SELECT 0, COUNT(*) FROM ZOLTA_PEC.REGISTRO_ABATE WHERE SEQUENCIA_ABATE = 98765"),
                 QStringList{"1"});
        const Printed after = print(request, true, pdf);
        QVERIFY2(after.messages.isEmpty(), qPrintable(after.messages.join('|')));
        QVERIFY(after.text.contains(QStringLiteral("98765")));
        // Printed by reloading at every chamber it reads the same.
        QCOMPARE(print(request, false, pdf).text, after.text);
    }
};

QTEST_MAIN(ChamberFormSnapshot)
#include "test_chamber_form_snapshot.moc"
