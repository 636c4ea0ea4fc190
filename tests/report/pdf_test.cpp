// The sample report printed to PDF and read back by poppler's pdftotext.
#include "PdfText.h"
#include "SampleReport.h"

#include "platform/report/PdfArchive.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/ReportOutput.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace report;

namespace {

constexpr double kTol = 0.5;  // mm

struct Printed {
    std::unique_ptr<SampleReport> sample;
    QVector<PdfPage> pages;
};

Printed print(const SampleOptions& o, const QString& file) {
    Printed p;
    p.sample = std::make_unique<SampleReport>(o);
    printToPdf(p.sample->report, file);
    QString error;
    p.pages = readPdf(file, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    const QByteArray artefacts = qgetenv("R08_ARTEFACTS");
    if (!artefacts.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(artefacts));
        QFile::remove(QString::fromLocal8Bit(artefacts) + "/" + file);
        QFile::copy(file, QString::fromLocal8Bit(artefacts) + "/" + file);
    }
    return p;
}

const Printed& standard() {
    static Printed p = print(SampleOptions{}, "sample.pdf");
    return p;
}

double footerTop() { return SampleReport::kPageHeight - SampleReport::kMargin - SampleReport::kFooterHeight; }

}  // namespace

TEST(SampleReportPdf, FooterPageDescriptionMatchesRealPageCount) {
    const auto& pages = standard().pages;
    ASSERT_GE(pages.size(), 5);  // three chambers, one of them long, and the summary
    for (int i = 0; i < pages.size(); ++i) {
        const QString text = pages[i].joined();
        EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(pages.size())))
            << "page " << i + 1 << ": " << text.right(120).toStdString();
        // Right-aligned in its box ending at 290.65 mm.
        const auto count = pages[i].find(QString::number(pages.size()));
        ASSERT_FALSE(count.isEmpty());
        EXPECT_NEAR(count.back().x1, 6.35 + 284.3, kTol);
    }
}

TEST(SampleReportPdf, EveryCarcassRowPrintedExactlyOnce) {
    const Printed& p = standard();
    QMap<QString, int> seen;
    for (const PdfPage& page : p.pages)
        for (const PdfWord& w : page.words)
            if (w.text.startsWith(u'R') && w.text.count(u'-') == 2) ++seen[w.text];
    for (const QString& id : p.sample->rowIds) EXPECT_EQ(seen.value(id), 1) << id.toStdString();
    EXPECT_EQ(seen.size(), p.sample->rowIds.size());
}

TEST(SampleReportPdf, NothingButTheFooterBelowTheBody) {
    static const QStringList footerWords{"QUENDARA", "Software", "Usuário:", "operador", "Emissão:", "Página", "de"};
    for (const PdfPage& page : standard().pages) {
        for (const PdfWord& w : page.words) {
            if (w.y1 <= footerTop() + 0.05) continue;
            bool isFooter = footerWords.contains(w.text);
            bool ok = false;
            w.text.toInt(&ok);
            isFooter = isFooter || ok || QRegularExpression(R"(^\d\d/\d\d/\d{4}$|^\d\d:\d\d$)").match(w.text).hasMatch();
            EXPECT_TRUE(isFooter) << "'" << w.text.toStdString() << "' at y " << w.y0;
            EXPECT_GE(w.y0, footerTop() - 0.05) << w.text.toStdString() << " crosses into the footer";
        }
    }
}

TEST(SampleReportPdf, LotHeadersAreFollowedByTheirRowsInTheSameColumn) {
    const Printed& p = standard();
    int headers = 0;
    for (const PdfPage& page : p.pages) {
        for (const PdfWord& h : page.words) {
            if (!h.text.startsWith(QStringLiteral("GH"))) continue;
            ++headers;
            // GH<c>-<lot>  ->  rows R<c>-<lot>-nnn
            const QString prefix = u'R' + h.text.mid(2) + u'-';
            bool below = false;
            for (const PdfWord& w : page.words)
                if (w.text.startsWith(prefix) && w.y0 > h.y0 && std::abs(w.x0 - h.x0) < SampleReport::kColumnWidth / 2)
                    below = true;
            EXPECT_TRUE(below) << h.text.toStdString() << " left alone";
        }
    }
    EXPECT_EQ(headers, p.sample->lotRows.size());  // each lot kept whole: its header printed once
}

TEST(SampleReportPdf, PerLotCountsEqualTheRowsOfTheLot) {
    const Printed& p = standard();
    // Each "TOTAL:" is followed on its line by the count; the lot is the last header above it.
    int totals = 0;
    for (const PdfPage& page : p.pages) {
        for (const PdfWord& t : page.words) {
            if (t.text != "TOTAL:") continue;
            const PdfWord* header = nullptr;
            for (const PdfWord& h : page.words)
                if (h.text.startsWith("GH") && h.y0 < t.y0 && std::abs(h.x0 - t.x0) < 10 && (!header || h.y0 > header->y0))
                    header = &h;
            ASSERT_NE(header, nullptr);
            const PdfWord* value = nullptr;
            for (const PdfWord& w : page.words)
                if (std::abs(w.y0 - t.y0) < 0.3 && w.x0 > t.x1 && w.x0 < t.x0 + 20) value = &w;
            ASSERT_NE(value, nullptr);
            const QString c = header->text.mid(2).section(u'-', 0, 0), lot = header->text.section(u'-', 1);
            EXPECT_EQ(value->text.toInt(), p.sample->lotRows.value(QStringLiteral("C%1-L%2").arg(c, lot)))
                << header->text.toStdString();
            // Right-aligned in the box from 11.113 to 18.257 mm of its column.
            const double columnLeft = value->x0 > 6.35 + SampleReport::kColumnWidth ? 6.35 + SampleReport::kColumnWidth : 6.35;
            EXPECT_NEAR(value->x1, columnLeft + 18.257, kTol);
            ++totals;
        }
    }
    EXPECT_EQ(totals, p.sample->lotRows.size());
}

TEST(SampleReportPdf, CarcassListFillsTheLeftColumnBeforeTheRight) {
    const Printed& p = standard();
    const double split = 6.35 + SampleReport::kColumnWidth;
    for (const PdfPage& page : p.pages) {
        double lastLeft = -1, firstRight = 1e9;
        QStringList order;
        for (const PdfWord& w : page.words) {
            if (!(w.text.startsWith(u'R') && w.text.count(u'-') == 2)) continue;
            (w.x0 < split ? lastLeft : firstRight) = w.x0 < split ? std::max(lastLeft, w.y0) : std::min(firstRight, w.y0);
            order << w.text;
        }
        // Rows of one page read left column top-down, then right column top-down, in id order.
        QStringList ids;
        QVector<PdfWord> rows;
        for (const PdfWord& w : page.words)
            if (w.text.startsWith(u'R') && w.text.count(u'-') == 2) rows << w;
        std::stable_sort(rows.begin(), rows.end(), [&](const PdfWord& a, const PdfWord& b) {
            const bool al = a.x0 < split, bl = b.x0 < split;
            return al != bl ? al : a.y0 < b.y0;
        });
        for (const PdfWord& w : rows) ids << w.text;
        QStringList sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(ids, sorted);
    }
    // The first chamber is long enough to need the right column.
    bool right = false;
    for (const PdfWord& w : p.pages[0].words)
        if (w.text.startsWith("R1-") && w.x0 > split) right = true;
    EXPECT_TRUE(right);
}

TEST(SampleReportPdf, ChambersStartOnNewPagesWithTheirHeader) {
    const Printed& p = standard();
    int chamberPages = 0;
    for (const PdfPage& page : p.pages) {
        const auto label = page.find(QStringLiteral("Câmara:"));
        if (label.isEmpty()) continue;
        ++chamberPages;
        // The header band sits right under the 20 mm page header.
        EXPECT_NEAR(label[0].x1, 6.35 + 26.7, kTol);
        EXPECT_NEAR(label[0].y0, 6.35 + 20 + 1, kTol);
        // "dd/mm/yyyy hh:nn"
        EXPECT_TRUE(page.joined().contains(QRegularExpression(R"(14/12/2026 17:0\d)"))) << page.joined().toStdString();
    }
    EXPECT_EQ(chamberPages, 3);
}

TEST(SampleReportPdf, DesignPositionsHold) {
    const PdfPage& first = standard().pages[0];
    const auto quendara = first.find("QUENDARA");
    ASSERT_EQ(quendara.size(), 1);
    EXPECT_NEAR(quendara[0].x0, 6.35, kTol);
    EXPECT_NEAR(quendara[0].y0, footerTop() + 2, kTol);
    const auto title = first.find("Resfriamento");
    ASSERT_EQ(title.size(), 1);
    EXPECT_NEAR(title[0].x1, 6.35 + 284.3, kTol);
    EXPECT_NEAR(title[0].y0, 6.35 + 8.7, kTol);
    // Column headings of both columns, 8.202 mm high, under the chamber header.
    const auto seq = first.find("Seq.");
    ASSERT_EQ(seq.size(), 2);
    EXPECT_NEAR(seq[0].x1, 6.35 + 5.821 + 8.202, kTol);
    EXPECT_NEAR(seq[1].x1, 6.35 + 145.325 + 5.821 + 8.202, kTol);
    // Lot cells: 8 per row at the given offsets, right-aligned in 3.175 mm boxes.
    const double lotLeft = 6.35 + 146.3;
    const double cells[] = {3.810, 8.842, 13.874, 18.905, 23.937, 28.969, 34.001, 39.032};
    const auto one = first.find("1");
    bool found = false;
    for (const PdfWord& w : one)
        if (std::abs(w.x1 - (lotLeft + cells[1] + 3.175)) < kTol && std::abs(w.y0 - (6.35 + 20 + 11.5)) < 1.5) found = true;
    EXPECT_TRUE(found) << "lot 1 in the second cell (lot 0 prints blank in the first)";
    // Lot 8 (the ninth lot of chamber 1) opens the second row of the list, one row lower.
    bool wrapped = false;
    for (const PdfWord& w : first.find("8"))
        if (std::abs(w.x1 - (lotLeft + cells[0] + 3.175)) < kTol && std::abs(w.y0 - (6.35 + 20 + 11.5 + 3.969)) < 1.5) wrapped = true;
    EXPECT_TRUE(wrapped);
}

TEST(SampleReportPdf, ZeroTotalPrintsBlankAndGroupHeaderGrowsWithLotList) {
    const Printed& p = standard();
    // Chamber 3's total is 0: nothing right of the label on its page.
    for (const PdfPage& page : p.pages) {
        if (!page.joined().contains("CAMARA 3")) continue;
        const auto lbl = page.find("Total");
        ASSERT_FALSE(lbl.isEmpty());
        for (const PdfWord& w : page.words)
            if (std::abs(w.y0 - lbl[0].y0) < 0.3 && w.x0 > 6.35 + 161 && w.x1 < 6.35 + 176)
                ADD_FAILURE() << "printed " << w.text.toStdString();
        break;
    }
    // Eleven lots: two rows, so the column headings start lower than the 17.463 mm design.
    const auto lote = p.pages[0].find("Lote");
    ASSERT_FALSE(lote.isEmpty());
    EXPECT_GT(lote[0].y0, 6.35 + 20 + 17.463 + 3.969 - 0.1);
}

TEST(SampleReportPdf, SummaryMemosStretchAndLegendsStack) {
    const Printed& p = standard();
    const PdfPage& last = p.pages.back();
    ASSERT_TRUE(last.joined().contains("Legenda Habilitações"));
    // The first summary row's memo wraps at any character over several lines;
    // the next row starts below its last line.
    const auto c1 = last.find("CAMARA");
    ASSERT_GE(c1.size(), 2);
    double memoBottom = 0;
    for (const PdfWord& w : last.words)
        if (w.x0 > 6.35 + 77 && w.x1 < 6.35 + 147.2 && w.y0 < c1[1].y0) memoBottom = std::max(memoBottom, w.y1);
    EXPECT_GT(memoBottom - c1[0].y0, 6);  // at least three lines
    EXPECT_GT(c1[1].y0, memoBottom - 0.1);
    // Legends follow one another; the signature captions are below all of them.
    const double a = last.find("Habilitações")[0].y0, b = last.find("Para")[1].y0, c = last.find("Anomalias")[0].y0;
    const double lastA = last.find("LEGA3")[0].y1, lastB = last.find("LEGB3")[0].y1;
    EXPECT_LT(a, b);
    EXPECT_GT(b, lastA);
    EXPECT_GT(c, lastB);
    const double sig = last.find("Inspetor")[0].y0;
    EXPECT_GT(sig, last.find("LEGC3")[0].y1);
    // The totals row sums every chamber's total.
    EXPECT_FALSE(last.find(QString::number(p.sample->rowIds.size())).isEmpty());
}

TEST(SampleReportPdf, SwitchesHideRegionsLegendAndDate) {
    SampleOptions o;
    o.showStatus = false;
    o.showSecondLegend = false;
    o.showSignatures = false;
    o.printDate = false;
    const Printed p = print(o, "sample-hidden.pdf");
    ASSERT_FALSE(p.pages.isEmpty());
    QString all;
    for (const PdfPage& page : p.pages) all += page.joined() + u' ';
    EXPECT_FALSE(all.contains("UE CHINA"));           // the status cells are gone
    EXPECT_TRUE(all.contains("Conforme Para"));       // their heading stays
    EXPECT_FALSE(all.contains("Legenda Conforme"));
    EXPECT_FALSE(all.contains("Inspetor"));
    EXPECT_FALSE(all.contains("Emissão:"));
    EXPECT_TRUE(all.contains("operador"));
    // The third legend moves up to follow the first.
    const PdfPage& last = p.pages.back();
    const double lastA = last.find("LEGA3")[0].y1;
    const double c = last.find("Anomalias")[0].y0;
    EXPECT_GT(c, lastA);
    EXPECT_LT(c, lastA + 6);
}

TEST(SampleReportPdf, FontsAreEmbeddedAndTheTextIsUnicode) {
    standard();
    QProcess p;
    p.start("pdffonts", {"sample.pdf"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 2);  // heading, rule, fonts
    for (const QString& line : lines.mid(2)) {
        const QStringList cols = line.split(' ', Qt::SkipEmptyParts);
        ASSERT_GE(cols.size(), 5);
        EXPECT_TRUE(cols[0].startsWith("LiberationSans")) << line.toStdString();
        // emb, sub, uni are the three yes/no columns before the object id.
        EXPECT_EQ(cols[cols.size() - 5], "yes") << "not embedded: " << line.toStdString();
        EXPECT_EQ(cols[cols.size() - 3], "yes") << "no unicode map: " << line.toStdString();
    }
}

// The bookmarks of a file as poppler reads them: (1-based page, title).
std::vector<std::pair<int, QString>> outlineOf(const QString& file) {
    QProcess p;
    p.start("pdftohtml", {"-xml", "-stdout", "-i", "-q", file});
    EXPECT_TRUE(p.waitForFinished(30000));
    static const QRegularExpression item("<item page=\"(\\d+)\">([^<]*)</item>");
    std::vector<std::pair<int, QString>> out;
    for (const auto& m : item.globalMatch(QString::fromUtf8(p.readAllStandardOutput())))
        out.emplace_back(m.captured(1).toInt(), m.captured(2));
    return out;
}

TEST(PdfOutput, BookmarksPointAtTheirPagesAlsoInAPartialFile) {
    SampleReport s;
    s.report.find<Group>("ppGroup2")->header().outlineTitle = [&] {
        return QStringLiteral("Câmara %1").arg(s.chambers->currentValue("ID_CAMARA").toInt());
    };
    const Document doc = s.report.generate();
    ASSERT_EQ(doc.outline.size(), 3u);
    std::vector<std::pair<int, QString>> expected;
    for (const OutlineEntry& e : doc.outline) expected.emplace_back(e.page + 1, e.title);
    EXPECT_EQ(expected.front().first, 1);
    writePdf(doc, "outline_all.pdf");
    EXPECT_EQ(outlineOf("outline_all.pdf"), expected);
    // From the second chamber's first page on: the first chamber's entry is left out and
    // the others count from the file's first page.
    const int from = doc.outline[1].page + 1;
    writePdf(doc, "outline_part.pdf", from);
    std::vector<std::pair<int, QString>> part(expected.begin() + 1, expected.end());
    for (auto& [page, title] : part) page -= from - 1;
    EXPECT_EQ(outlineOf("outline_part.pdf"), part);
    // Bytes our writer did not produce are refused, not patched.
    EXPECT_THROW(documentInfoUpdate(QByteArray("%PDF-1.4\n1 0 obj\n<<>>\nendobj\n"), doc, false), ReportError);
}

TEST(PdfOutput, BlockTallerThanAPageIsSplitAcrossPages) {
    MemoryPipeline rows("rows", {"TEXT"});
    QStringList lines;
    for (int i = 1; i <= 260; ++i) lines << QStringLiteral("linha%1").arg(i, 3, 10, QChar(u'0'));
    rows.addRow({lines.join(u'\n')});
    Report r;
    r.page.paperSize = QSizeF(210, 297);
    r.pipeline = &rows;
    r.pageFooter().height = 10;
    auto& pn = r.pageFooter().add<SystemVariable>("pn");
    pn.setGeometry(0, 2, 100, 5);
    auto& memo = r.detail().add<DBMemo>("memo");
    memo.pipeline = &rows;
    memo.field = "TEXT";
    memo.setGeometry(0, 0, 100, 4);
    r.detail().height = 4;
    printToPdf(r, "tall.pdf");
    const auto pages = readPdf("tall.pdf");
    ASSERT_GT(pages.size(), 2);
    QMap<QString, int> seen;
    for (const PdfPage& page : pages)
        for (const PdfWord& w : page.words) {
            if (w.text.startsWith("linha")) {
                ++seen[w.text];
                EXPECT_LT(w.y1, 297 - 6.35 - 10 + 0.05);
            }
        }
    EXPECT_EQ(seen.size(), 260);
    for (int v : seen) EXPECT_EQ(v, 1);
}

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Printing says it delivered exactly when the file holds every page of the
// printer's range: over ranges before, across, at and past the last page.
TEST(SampleReportPdf, PrintReportSaysWhetherEveryPageOfTheRangeWasDelivered) {
    SampleReport sample{SampleOptions{}};
    const int total = sample.report.generate().pageCount();
    ASSERT_GE(total, 3);
    const std::pair<int, int> ranges[] = {{1, 1}, {1, total}, {2, total - 1}, {total, total},
                                          {total - 1, total + 5}, {total + 1, total + 3}, {total + 4, total + 4}};
    for (const auto& [from, to] : ranges) {
        SCOPED_TRACE(testing::Message() << "pages " << from << "-" << to << " of " << total);
        const QString file = QStringLiteral("range_%1_%2.pdf").arg(from).arg(to);
        QFile::remove(file);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFileName(file);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(from, to);
        const int expected = std::max(0, std::min(to, total) - from + 1);
        EXPECT_EQ(printReport(sample.report, printer), expected > 0);
        if (expected > 0)
            EXPECT_EQ(readPdf(file).size(), expected);
        else
            EXPECT_FALSE(QFile::exists(file)) << "nothing written for a range with no page";
    }
}
