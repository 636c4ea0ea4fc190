// Where the chamber summary, its legends and the signatures break, over days
// whose summary grows row by row, read back from the PDF:
//   - the signatures never stand alone on a page: the totals row goes with them
//     (the summary band begins again on the next page when they would not fit);
//   - the totals row never opens a page with nothing else of the summary on it;
//   - a legend continued on a further page says its title again above its lines.
#include "Fixture.h"
#include "tests/report/PdfText.h"

#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

constexpr double kMargin = 6.35;

// One chamber whose carcasses each have a status of their own: one summary row
// each. `reasons` anomaly codes make the "Legenda Anomalias" that many lines.
Day summaryDay(int rows, int reasons) {
    Day d;
    d.chambers = {{11, 1, "CAMARA NORTE"}};
    d.lots[11] = {1};
    for (int i = 0; i < rows; ++i) {
        Carcass c{11, 1, i + 1, "A", "UE", QStringLiteral("BR%1").arg(100000 + i), {}, QStringLiteral("S%1").arg(i),
                  0};
        d.carcasses.push_back(c);
    }
    d.reasons.clear();
    for (int i = 0; i < reasons; ++i)
        d.reasons[10 + i] = QStringLiteral("MOTIVO %1 DE DESCLASSIFICACAO DA CARCACA").arg(10 + i);
    return d;
}

QVector<PdfPage> printSummary(const Day& day, const QString& name) {
    const QString file = QDir::current().absoluteFilePath(name);
    {
        Fixture f(day);
        f.printToPdf(file);
    }
    QString error;
    QVector<PdfPage> pages = readPdf(file, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    QVector<PdfPage> summary;
    for (const PdfPage& p : pages)
        if (p.find("SISBOV").isEmpty()) summary << p;
    return summary;
}

bool hasTotalsRow(const PdfPage& p) {
    for (const PdfWord& w : p.find("Total"))
        if (w.x0 < kMargin + 8) return true;
    return false;
}

// A summary row: its status ("S" and a number) in the "Conforme Para" column.
bool hasSummaryRow(const PdfPage& p) {
    static const QRegularExpression status("^S\\d+$");
    for (const PdfWord& w : p.words)
        if (status.match(w.text).hasMatch() && w.x0 > kMargin + 77.788 && w.x1 < kMargin + 147.374) return true;
    return false;
}

bool hasLegend(const PdfPage& p) { return !p.find("Legenda").isEmpty(); }

TEST(SummaryBreaks, SignaturesTakeTheTotalsWithThemAndTheTotalsNeverStandAlone) {
    // From a summary that fits its page with room to spare to one that runs onto a
    // second page, row by row: somewhere in between the signatures, then the
    // legends, then the totals row reach the foot of the first page.
    int signaturesMoved = 0;
    for (int rows = 12; rows <= 36; ++rows) {
        SCOPED_TRACE(std::to_string(rows) + " summary rows");
        const QVector<PdfPage> pages = printSummary(summaryDay(rows, 2), QStringLiteral("summary_%1.pdf").arg(rows));
        ASSERT_FALSE(pages.isEmpty());
        int signaturePage = -1, totalsPage = -1;
        for (int i = 0; i < pages.size(); ++i) {
            if (!pages[i].find("Inspetor").isEmpty()) signaturePage = i;
            if (hasTotalsRow(pages[i])) totalsPage = i;
        }
        ASSERT_GE(signaturePage, 0);
        ASSERT_GE(totalsPage, 0);
        EXPECT_EQ(signaturePage, totalsPage) << "the signatures without the totals row";
        signaturesMoved += signaturePage > 0;
        const PdfPage& t = pages[totalsPage];
        EXPECT_TRUE(hasSummaryRow(t) || hasLegend(t)) << "the totals row alone on its page";
    }
    EXPECT_GT(signaturesMoved, 0) << "some day sends the signatures to a further page";
}

TEST(SummaryBreaks, ALegendContinuedOnAFurtherPageRepeatsItsTitle) {
    // Sixty anomaly codes: the anomaly legend runs over two pages.
    const QVector<PdfPage> pages = printSummary(summaryDay(10, 60), QStringLiteral("summary_legend.pdf"));
    int pagesWithReasons = 0;
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE("summary page " + std::to_string(i + 1));
        const PdfPage& p = pages[i];
        double firstReason = 1e9;
        for (const PdfWord& w : p.find("MOTIVO")) firstReason = std::min(firstReason, w.y0);
        if (firstReason == 1e9) continue;
        ++pagesWithReasons;
        bool titled = false;
        for (const PdfWord& w : p.find("Anomalias"))
            titled = titled || (w.y1 <= firstReason + 0.1 && firstReason - w.y1 < 6);
        EXPECT_TRUE(titled) << "legend lines under no \"Legenda Anomalias\"";
        // The signatures, where they print, have legend lines or the totals with them.
        if (!p.find("Inspetor").isEmpty()) {
            EXPECT_TRUE(hasTotalsRow(p) || firstReason < 1e9);
        }
    }
    EXPECT_GE(pagesWithReasons, 2) << "the legend spans two pages";
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
