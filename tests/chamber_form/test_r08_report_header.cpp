// The page header as r08-report prints it: the inspection service's line sits
// below the filter lines however many lines the lot list wraps to. Rule: no
// word of the filter lines ("Lote:" down to "Câmara:") shares any of the
// service line's box, on any page, and every lot of the filter prints whole,
// once per header. Checked over lot filters of every length, from one lot to
// lists that wrap over several lines, on a 6,000-carcass, 18-chamber day
// (the day on which a plant's list of lots 100 to 242 once ran into it).
#include "ChamberFormDatabase.h"
#include "tests/report/PdfText.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

using namespace chamberform;

namespace {

QStringList lotRange(int first, int last)
{
    QStringList lots;
    for (int lot = first; lot <= last; ++lot)
        lots << QString::number(lot);
    return lots;
}

// A label of the page header's label column: it ends where the values begin.
const PdfWord* headerLabel(const PdfPage& page, const QString& text, double below)
{
    const PdfWord* found = nullptr;
    for (const PdfWord& w : page.words)
        if (w.text == text && w.x1 > 20 && w.x1 < 34 && w.y0 >= below && (!found || w.y0 < found->y0))
            found = &w;
    return found;
}

bool intersects(const PdfWord& a, const QRectF& b)
{
    return std::min(a.x1, b.right()) > std::max(a.x0, b.left()) && std::min(a.y1, b.bottom()) > std::max(a.y0, b.top());
}

}  // namespace

class R08ReportHeaderTest : public QObject {
    Q_OBJECT
    QString db_;
    QString settings_;
    int line_ = 0;

private slots:
    void initTestCase()
    {
        const demo::DaySummary day = writeGeneratedDay(QStringLiteral("header_day.db"), 6000, 18, 1, db_);
        const demo::GeneratedCompany* company = nullptr;
        for (const auto& c : day.companies)
            if (c.permitted && c.hasParameters && !c.slaughterLines.empty() && (!company || c.carcasses > company->carcasses))
                company = &c;
        QVERIFY(company);
        QCOMPARE(company->carcasses, 6000);  // one line: its lots run past 242
        line_ = company->slaughterLines.front();
        settings_ = QDir::current().absoluteFilePath(QStringLiteral("header_settings.txt"));
        QFile f(settings_);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("SERVER NAME=%1\nUSER NAME=inspetor\nDEFAULT COMPANY=%2\n").arg(db_).arg(company->code).toUtf8());
    }

    // Short, long and wrapping lists; 4-digit lots no row carries still print
    // in the header. The random ones come from a fixed seed.
    void serviceLineClearsTheFilterLines_data()
    {
        QTest::addColumn<QStringList>("lots");
        QTest::newRow("one lot") << QStringList{"3"};
        QTest::newRow("a few lots") << lotRange(1, 6);
        QTest::newRow("about one line") << lotRange(100, 140);
        QTest::newRow("lots 100 to 242") << lotRange(100, 242);
        QTest::newRow("4-digit lots, many lines") << lotRange(1, 40) + lotRange(1000, 1180);
        QRandomGenerator rng(20261218);
        for (int i = 0; i < 6; ++i) {
            QStringList lots{QString::number(1 + int(rng.bounded(40)))};  // at least one lot with rows
            for (int n = int(rng.bounded(1, 400)); lots.size() < n;)
                lots << QString::number(1 + int(rng.bounded(1200)));
            QTest::newRow(qPrintable(QStringLiteral("random %1 lots").arg(lots.size()))) << lots;
        }
    }

    void serviceLineClearsTheFilterLines()
    {
        QFETCH(QStringList, lots);
        const QString pdf = QDir::current().absoluteFilePath(QStringLiteral("header_map.pdf"));
        QFile::remove(pdf);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("R08_DRIVER", "SQLiteOra");
        env.insert("R08_ROLE_PASSWORD", testRolePassword());
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("R08_BIN_DIR") + "/r08-report",
                {"--settings", settings_, "--line", QString::number(line_), "--date", "05/03/2024", "--lots",
                 lots.join(','), "--pdf", pdf});
        QVERIFY(p.waitForFinished(300000));
        QVERIFY2(p.exitCode() == 0, qPrintable(QString::fromLocal8Bit(p.readAllStandardError())));

        QString error;
        const QVector<PdfPage> pages = readPdf(pdf, &error);
        QVERIFY2(!pages.isEmpty(), qPrintable(error));
        // The list as the header prints it, word by word: "100," ... "242".
        QStringList expected;
        for (int i = 0; i < lots.size(); ++i)
            expected << lots[i] + (i + 1 < lots.size() ? QStringLiteral(",") : QString());
        for (int n = 0; n < pages.size(); ++n) {
            const PdfPage& page = pages[n];
            const QString where = QStringLiteral("page %1").arg(n + 1);
            const PdfWord* lot = headerLabel(page, QStringLiteral("Lote:"), 0);
            QVERIFY2(lot, qPrintable(where));
            const PdfWord* chamber = headerLabel(page, QStringLiteral("Câmara:"), lot->y1);
            QVERIFY2(chamber, qPrintable(where));
            const auto service = std::find_if(page.words.begin(), page.words.end(),
                                              [](const PdfWord& w) { return w.text == QStringLiteral("Serviço"); });
            QVERIFY2(service != page.words.end(), qPrintable(where));

            // The service line: its words on the baseline of "Serviço", any lot aside.
            QRectF box;
            std::vector<bool> ofService(size_t(page.words.size()), false);
            for (int i = 0; i < page.words.size(); ++i) {
                const PdfWord& w = page.words[i];
                if (std::abs(w.y1 - service->y1) < 0.3 && w.x0 >= service->x0 - 0.01 && !expected.contains(w.text)) {
                    ofService[size_t(i)] = true;
                    box = box.united(QRectF(QPointF(w.x0, w.y0), QPointF(w.x1, w.y1)));
                }
            }
            // The filter lines: the values right of the labels, from "Lote:" down to "Câmara:".
            QVector<PdfWord> lotLines;
            for (int i = 0; i < page.words.size(); ++i) {
                const PdfWord& w = page.words[i];
                if (ofService[size_t(i)] || w.x0 < lot->x1 || w.y0 < lot->y0 - 0.5 || w.y1 > chamber->y1 + 0.5)
                    continue;
                QVERIFY2(!intersects(w, box), qPrintable(QStringLiteral("%1: \"%2\" of the filter lines overlaps "
                                                                        "the inspection service's line")
                                                             .arg(where, w.text)));
                if (w.y1 < chamber->y0)
                    lotLines << w;
            }
            // Every lot once and whole, in the order given, line after line.
            std::stable_sort(lotLines.begin(), lotLines.end(), [](const PdfWord& a, const PdfWord& b) {
                return std::abs(a.y0 - b.y0) > 0.5 ? a.y0 < b.y0 : a.x0 < b.x0;
            });
            QStringList printed;
            for (const PdfWord& w : lotLines)
                printed << w.text;
            QCOMPARE(printed, expected);
        }
    }
};

QTEST_MAIN(R08ReportHeaderTest)
#include "test_r08_report_header.moc"
