// The map laid out while the later chambers' rows are still to be fetched
// reads exactly as the map whose rows were all fetched before the layout: the
// same pages, word for word, on days of several sizes and for every
// combination of the list filters and display options. And it is fetched in
// that order: the first chamber's carcass list alone (the run's statement
// narrowed to that chamber), the layout started on it, then the statement of
// every chamber once the layout reaches another chamber, and the summary once
// it reaches the summary; fetched whole, the run reads them all first.
#include "ChamberFormDatabase.h"
#include "PdfPages.h"

#include "data/U_Global_Library.h"
#include "demo/DayGenerator.h"
#include "platform/dataset/Connection.h"
#include "reports/chamber_mapping/U_RMapeamentoCamaraResfriamentoV6.h"
#include "reports/chamber_mapping/tools/ReportRunner.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace chamberform;

namespace {

// What a statement of the press is, told by a phrase only its text holds.
enum class Kind { Chambers, Detail, Summary, Lots, Other };

Kind kindOf(const QString& sql)
{
    if (sql.contains(QStringLiteral("OVER(PARTITION BY T.ID_CAMARA)")))
        return Kind::Detail;
    if (sql.contains(QStringLiteral("sum(classificados) classificados")))
        return Kind::Summary;
    if (sql.contains(QStringLiteral("SELECT distinct seq_lote lote")))
        return Kind::Lots;
    if (sql.contains(QStringLiteral("DescricaofiltroCamara")))
        return Kind::Chambers;
    return Kind::Other;
}

struct Ran {
    Kind kind;
    QList<qint64> chambers;  // the detail's chamber list
};

struct Printed {
    QStringList messages;
    QString text;  // every page, emission time masked
    std::vector<Ran> ran;
    QList<qint64> runChambers;  // ID_CAMARA of the chamber rows, in order
};

QString masked(const QStringList& pages)
{
    static const QRegularExpression emission(QStringLiteral("Emissão:\\s+\\S+\\s+\\S+"));
    return pages.join(QStringLiteral("\f")).replace(emission, QStringLiteral("Emissão: <hora>"));
}

QList<qint64> detailChambers(const QString& sql)
{
    static const QRegularExpression list(QStringLiteral("E\\.ID_CAMARA IN \\(([0-9,]+)\\)"));
    QList<qint64> ids;
    const auto m = list.match(sql);
    if (m.hasMatch())
        for (const QString& id : m.captured(1).split(QLatin1Char(',')))
            ids << id.toLongLong();
    return ids;
}

Printed print(chambermapping::ReportRequest request, bool byParts, const QString& pdf)
{
    dataset::Connection& connection = *Global_Library->DBXConnection;
    Printed out;
    QFile::remove(pdf);
    request.pdf = pdf;
    const chambermapping::ReportOutcome outcome = chambermapping::runReportWindow(
        request, [&](TF_RMapeamentoCamaraResfriamentoV6& window, const std::function<void()>& press) {
            window.setBuscaPorPartes(byParts);
            connection.setStatementObserver([&out](const QString& sql, const dataset::BoundParams&, std::chrono::nanoseconds) {
                out.ran.push_back({kindOf(sql), detailChambers(sql)});
            });
            press();
            connection.setStatementObserver({});
            dataset::ClientDataSet& chambers = window.cds_Relatorio;
            if (chambers.active())
                for (int row = 0; row < chambers.recordCount(); ++row)
                    out.runChambers << chambers.valueAt(row, chambers.fieldByName(QStringLiteral("ID_CAMARA")).index())
                                           .toLongLong();
        });
    out.messages = outcome.messages;
    if (outcome.pdfWritten)
        out.text = masked(pdfPages(pdf));
    return out;
}

int firstOf(const std::vector<Ran>& ran, Kind kind, int from = 0)
{
    for (int i = from; i < int(ran.size()); ++i)
        if (ran[size_t(i)].kind == kind)
            return i;
    return -1;
}

int countOf(const std::vector<Ran>& ran, Kind kind)
{
    return int(std::count_if(ran.begin(), ran.end(), [kind](const Ran& r) { return r.kind == kind; }));
}

QStringList firstValues(const LibraryOnDatabase& db, const QString& sql, int count)
{
    return db.secondColumn(sql).mid(0, count);
}

}  // namespace

class ChamberFormFirstChamber : public QObject {
    Q_OBJECT
    QString smallPath_, largePath_;
    demo::DaySummary small_, large_;
    const QString day_ = QStringLiteral("05/03/2024");

    // Each combination printed fetched by parts and fetched whole.
    void byPartsReadsAsWhole(const QString& path, const demo::GeneratedCompany& company, int combinations)
    {
        LibraryOnDatabase db(path, company.code);
        // The chamber filter keeps the second and third chambers: the run's first
        // chamber is then not the day's first.
        const QStringList chambers = db.secondColumn(
                                           "SELECT 0, C.CODIGO_CAMARA FROM ZOLTA_MAT.CAMARA C WHERE C.ATIVO = 1 "
                                           "AND C.TIPO_CAMARA = 'C' ORDER BY 2")
                                         .mid(1, 2);
        const QStringList destinations = firstValues(
            db, "SELECT 0, DA.SIGLA FROM ZOLTA_PEC.DESTINO_ABATE DA WHERE DA.ID_DESTINO_ABATE IN "
                "(SELECT L.ID_DESTINO_ABATE FROM ZOLTA_PEC.LOTE_ABATE L) ORDER BY 2", 2);
        const QStringList lots = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("7")};
        QCOMPARE(chambers.size(), 2);
        QVERIFY(!destinations.isEmpty());
        int printedMaps = 0, splitRuns = 0;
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
            request.conformePara = combination % 3 != 1;
            request.assinaturas = combination % 2 == 0;
            const QString name = QStringLiteral("combinação %1 (câmaras %2, habilitações %3, lotes %4)")
                                     .arg(combination)
                                     .arg(request.chambers.join(','), request.destinations.join(','),
                                          request.lots.join(','));
            const Printed whole = print(request, false, QDir::current().absoluteFilePath("whole.pdf"));
            const Printed parts = print(request, true, QDir::current().absoluteFilePath("parts.pdf"));
            QVERIFY2(whole.messages == parts.messages, qPrintable(name));
            QVERIFY2(whole.text == parts.text, qPrintable(name));
            if (!parts.messages.isEmpty())
                continue;
            QVERIFY2(!parts.text.isEmpty(), qPrintable(name));
            ++printedMaps;

            // Whole: the chamber rows, every chamber's carcass list and the summary, then the layout.
            const int wholeDetail = firstOf(whole.ran, Kind::Detail);
            QVERIFY2(wholeDetail > firstOf(whole.ran, Kind::Chambers), qPrintable(name));
            QCOMPARE(countOf(whole.ran, Kind::Detail), 1);
            QVERIFY2(whole.ran[size_t(wholeDetail)].chambers == whole.runChambers, qPrintable(name));
            QVERIFY2(firstOf(whole.ran, Kind::Summary) > wholeDetail, qPrintable(name));
            QVERIFY2(firstOf(whole.ran, Kind::Summary) < firstOf(whole.ran, Kind::Lots), qPrintable(name));

            // By parts: the first chamber alone before the layout (its lots) starts.
            const QList<qint64>& runChambers = parts.runChambers;
            QVERIFY2(!runChambers.isEmpty(), qPrintable(name));
            const bool several = std::any_of(runChambers.begin(), runChambers.end(),
                                             [&](qint64 c) { return c != runChambers.first(); });
            const int first = firstOf(parts.ran, Kind::Detail);
            const int firstLots = firstOf(parts.ran, Kind::Lots);
            QVERIFY2(first >= 0 && first < firstLots, qPrintable(name));
            if (several) {
                ++splitRuns;
                QVERIFY2(parts.ran[size_t(first)].chambers == QList<qint64>{runChambers.first()}, qPrintable(name));
                // Every chamber's list once, after the first chamber's lots, before the next chamber's.
                const int all = firstOf(parts.ran, Kind::Detail, first + 1);
                QVERIFY2(all > firstLots, qPrintable(name));
                QVERIFY2(parts.ran[size_t(all)].chambers == runChambers, qPrintable(name));
                QVERIFY2(firstOf(parts.ran, Kind::Lots, firstLots + 1) > all, qPrintable(name));
                QCOMPARE(countOf(parts.ran, Kind::Detail), 2);
            } else {
                QVERIFY2(parts.ran[size_t(first)].chambers == runChambers, qPrintable(name));
                QCOMPARE(countOf(parts.ran, Kind::Detail), 1);
            }
            // The summary once, after the last chamber's lots.
            QCOMPARE(countOf(parts.ran, Kind::Summary), 1);
            int lastLots = -1;
            for (int i = 0; i < int(parts.ran.size()); ++i)
                if (parts.ran[size_t(i)].kind == Kind::Lots)
                    lastLots = i;
            QVERIFY2(firstOf(parts.ran, Kind::Summary) > lastLots, qPrintable(name));
        }
        QVERIFY(printedMaps >= combinations / 2);
        QVERIFY(splitRuns >= printedMaps / 2);
    }

private slots:
    void initTestCase()
    {
        small_ = writeGeneratedDay(QStringLiteral("first_chamber_small_day.db"), 160, 4, 2, smallPath_);
        large_ = writeGeneratedDay(QStringLiteral("first_chamber_large_day.db"), 3000, 20, 1, largePath_);
    }

    void smallDay_data()
    {
        QTest::addColumn<bool>("judgesHalves");
        QTest::newRow("halves judged on their own") << true;
        QTest::newRow("whole carcasses") << false;
    }

    void smallDay()
    {
        QFETCH(bool, judgesHalves);
        for (const auto& c : small_.companies)
            if (c.judgesEachHalf == judgesHalves && c.permitted && c.hasParameters && c.carcasses > 0 &&
                !c.slaughterLines.empty())
                return byPartsReadsAsWhole(smallPath_, c, 8);
        QFAIL("no company of that kind on the small day");
    }

    void dayOf3000Carcasses()
    {
        for (const auto& c : large_.companies)
            if (c.permitted && c.hasParameters && c.carcasses > 0 && !c.slaughterLines.empty())
                return byPartsReadsAsWhole(largePath_, c, 8);
        QFAIL("no printable company on the large day");
    }
};

QTEST_MAIN(ChamberFormFirstChamber)
#include "test_chamber_form_first_chamber.moc"
