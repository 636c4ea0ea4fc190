// One press prints from one snapshot: the map printed with reuse of the
// generation's rows reads exactly as the map printed by reloading at every
// chamber, for every combination of filters, on the demo day and on a day of
// 3,000 carcasses; with reuse each distinct query runs once per press (the
// lots of each chamber once), and the next press sees what changed in between.
//
// And when it fetches them: the map laid out while the later chambers' rows
// are still to be fetched reads exactly as the map whose rows were all
// fetched before the layout, on the same days and filter combinations. By
// parts, the first chamber's carcass list comes alone (the run's statement
// narrowed to that chamber) before the layout, the statement of every chamber
// once the layout reaches another chamber, and the summary once it reaches
// the summary; fetched whole, the run reads them all first.
#include "ChamberFormDatabase.h"
#include "PdfPages.h"

#include "data/U_Global_Library.h"
#include "demo/DayGenerator.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/Snapshot.h"
#include "reports/chamber_mapping/U_RMapeamentoCamaraResfriamentoV6.h"
#include "reports/chamber_mapping/tools/ReportRunner.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <optional>

using namespace chamberform;

namespace {

struct Printed {
    QStringList messages;
    QString text;  // every page, emission time masked
    std::vector<std::pair<QString, dataset::BoundParams>> queries;  // SELECTs as run
    QList<qint64> runChambers;  // ID_CAMARA of the run's chamber rows, in order
};

QString masked(QStringList pages)
{
    static const QRegularExpression emission(QStringLiteral("Emissão:\\s+\\S+\\s+\\S+"));
    return pages.join(QStringLiteral("\f")).replace(emission, QStringLiteral("Emissão: <hora>"));
}

Printed print(chambermapping::ReportRequest request, bool reuse, const QString& pdf, bool byParts = true)
{
    dataset::Connection& connection = *Global_Library->DBXConnection;
    connection.setSnapshotReuse(reuse);
    Printed out;
    QFile::remove(pdf);
    request.pdf = pdf;
    // The queries of the press alone (showing the window and choosing the line run their own).
    const chambermapping::ReportOutcome outcome = chambermapping::runReportWindow(
        request, [&](TF_RMapeamentoCamaraResfriamentoV6& window, const std::function<void()>& press) {
            window.setBuscaPorPartes(byParts);
            connection.setStatementObserver([&out](const QString& sql, const dataset::BoundParams& params, std::chrono::nanoseconds) {
                if (sql.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive))
                    out.queries.push_back({sql, params});
            });
            press();
            connection.setStatementObserver({});
            dataset::ClientDataSet& chambers = window.cds_Relatorio;
            if (chambers.active())
                for (int row = 0; row < chambers.recordCount(); ++row)
                    out.runChambers << chambers.valueAt(row, chambers.fieldByName(QStringLiteral("ID_CAMARA")).index())
                                           .toLongLong();
        });
    connection.setSnapshotReuse(true);
    out.messages = outcome.messages;
    if (outcome.pdfWritten)
        out.text = masked(pdfPages(pdf));
    return out;
}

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


// The kinds of the press's SELECTs, in the order they ran.
std::vector<Kind> kindsOf(const Printed& p)
{
    std::vector<Kind> kinds;
    for (const auto& q : p.queries)
        kinds.push_back(kindOf(q.first));
    return kinds;
}

int firstOf(const std::vector<Kind>& ran, Kind kind, int from = 0)
{
    for (int i = from; i < int(ran.size()); ++i)
        if (ran[size_t(i)] == kind)
            return i;
    return -1;
}

int lastOf(const std::vector<Kind>& ran, Kind kind)
{
    for (int i = int(ran.size()) - 1; i >= 0; --i)
        if (ran[size_t(i)] == kind)
            return i;
    return -1;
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

// The list filters a combination takes from.
struct Filters {
    QStringList chambers, destinations, lots;
};

// The request of one combination: bit 0 the chambers, bit 1 the destinations,
// bit 2 the lots; the display options take both values within the first
// eight too. `name` says which, for messages.
chambermapping::ReportRequest combinationRequest(const demo::GeneratedCompany& company, const QString& day,
                                                 const Filters& filters, int combination, QString& name)
{
    chambermapping::ReportRequest request;
    request.line = company.slaughterLines.front();
    request.date = day;
    if (combination & 1)
        request.chambers = filters.chambers;
    if (combination & 2)
        request.destinations = filters.destinations;
    if (combination & 4)
        request.lots = filters.lots;
    request.conformePara = (combination & 8) ? combination % 2 == 1 : combination % 2 == 0;
    request.assinaturas = (combination & 16) ? combination % 3 != 0 : combination % 3 == 0;
    name = QStringLiteral("combinação %1 (câmaras %2, habilitações %3, lotes %4, conforme %5, assinaturas %6)")
               .arg(combination)
               .arg(request.chambers.join(','), request.destinations.join(','), request.lots.join(','))
               .arg(request.conformePara)
               .arg(request.assinaturas);
    return request;
}

// The first company of a generated day that prints a map, of the kind asked when given.
const demo::GeneratedCompany* printable(const demo::DaySummary& day, std::optional<bool> judgesHalves = {})
{
    for (const auto& c : day.companies)
        if ((!judgesHalves || c.judgesEachHalf == *judgesHalves) && c.permitted && c.hasParameters &&
            c.carcasses > 0 && !c.slaughterLines.empty())
            return &c;
    return nullptr;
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
            QString name;
            const chambermapping::ReportRequest request =
                combinationRequest(company, day_, {chambers, destinations, lots}, combination, name);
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
            QString name;
            const chambermapping::ReportRequest request =
                combinationRequest(company, day_, {chambers, destinations, lots}, combination, name);
            const Printed whole = print(request, true, QDir::current().absoluteFilePath("whole.pdf"), false);
            const Printed parts = print(request, true, QDir::current().absoluteFilePath("parts.pdf"), true);
            QVERIFY2(whole.messages == parts.messages, qPrintable(name));
            QVERIFY2(whole.text == parts.text, qPrintable(name));
            if (!parts.messages.isEmpty())
                continue;
            QVERIFY2(!parts.text.isEmpty(), qPrintable(name));
            ++printedMaps;

            const std::vector<Kind> wholeRan = kindsOf(whole), partsRan = kindsOf(parts);
            // Whole: the chamber rows, every chamber's carcass list and the summary, then the layout.
            const int wholeDetail = firstOf(wholeRan, Kind::Detail);
            QVERIFY2(wholeDetail > firstOf(wholeRan, Kind::Chambers), qPrintable(name));
            QCOMPARE(int(std::count(wholeRan.begin(), wholeRan.end(), Kind::Detail)), 1);
            QVERIFY2(detailChambers(whole.queries[size_t(wholeDetail)].first) == whole.runChambers, qPrintable(name));
            QVERIFY2(firstOf(wholeRan, Kind::Summary) > wholeDetail, qPrintable(name));
            QVERIFY2(firstOf(wholeRan, Kind::Summary) < firstOf(wholeRan, Kind::Lots), qPrintable(name));

            // By parts: the first chamber alone before the layout (its lots) starts.
            const QList<qint64>& runChambers = parts.runChambers;
            QVERIFY2(!runChambers.isEmpty(), qPrintable(name));
            const bool several = std::any_of(runChambers.begin(), runChambers.end(),
                                             [&](qint64 c) { return c != runChambers.first(); });
            const int first = firstOf(partsRan, Kind::Detail);
            const int firstLots = firstOf(partsRan, Kind::Lots);
            QVERIFY2(first >= 0 && first < firstLots, qPrintable(name));
            if (several) {
                ++splitRuns;
                QVERIFY2(detailChambers(parts.queries[size_t(first)].first) == QList<qint64>{runChambers.first()}, qPrintable(name));
                // Every chamber's list once, after the first chamber's lots, before the next chamber's.
                const int all = firstOf(partsRan, Kind::Detail, first + 1);
                QVERIFY2(all > firstLots, qPrintable(name));
                QVERIFY2(detailChambers(parts.queries[size_t(all)].first) == runChambers, qPrintable(name));
                QVERIFY2(firstOf(partsRan, Kind::Lots, firstLots + 1) > all, qPrintable(name));
                QCOMPARE(int(std::count(partsRan.begin(), partsRan.end(), Kind::Detail)), 2);
            } else {
                QVERIFY2(detailChambers(parts.queries[size_t(first)].first) == runChambers, qPrintable(name));
                QCOMPARE(int(std::count(partsRan.begin(), partsRan.end(), Kind::Detail)), 1);
            }
            // The summary once, after the last chamber's lots.
            QCOMPARE(int(std::count(partsRan.begin(), partsRan.end(), Kind::Summary)), 1);
            QVERIFY2(firstOf(partsRan, Kind::Summary) > lastOf(partsRan, Kind::Lots), qPrintable(name));
        }
        QVERIFY(printedMaps >= combinations / 2);
        QVERIFY(splitRuns >= printedMaps / 2);
    }

private slots:
    void initTestCase()
    {
        demo_ = writeGeneratedDay(QStringLiteral("snapshot_demo_day.db"), 160, 4, 2, demoPath_);
        large_ = writeGeneratedDay(QStringLiteral("snapshot_large_day.db"), 3000, 20, 1, largePath_);
    }

    // Both rules, for every combination of filters, on both days: the map
    // printed from the snapshot against the reload at every chamber, and the
    // map fetched by parts against the map fetched whole.
    void everyFilterCombination_data()
    {
        QTest::addColumn<bool>("byParts");
        QTest::addColumn<bool>("large");
        QTest::addColumn<int>("judgesHalves");  // 1 or 0; -1: any printable company
        QTest::addColumn<int>("combinations");
        for (const bool byParts : {false, true}) {
            const char* rule = byParts ? "by parts as whole" : "snapshot as reload";
            QTest::addRow("%s, demo day, halves judged on their own", rule) << byParts << false << 1 << (byParts ? 8 : 32);
            QTest::addRow("%s, demo day, whole carcasses", rule) << byParts << false << 0 << (byParts ? 8 : 32);
            QTest::addRow("%s, day of 3,000 carcasses", rule) << byParts << true << -1 << 8;
        }
    }

    void everyFilterCombination()
    {
        QFETCH(bool, byParts);
        QFETCH(bool, large);
        QFETCH(int, judgesHalves);
        QFETCH(int, combinations);
        const demo::GeneratedCompany* company =
            printable(large ? large_ : demo_, judgesHalves < 0 ? std::nullopt : std::optional<bool>(judgesHalves == 1));
        QVERIFY2(company, "no printable company of that kind on the day");
        const QString& path = large ? largePath_ : demoPath_;
        if (byParts)
            byPartsReadsAsWhole(path, *company, combinations);
        else
            everyCombinationPrintsTheSame(path, *company, combinations);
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
