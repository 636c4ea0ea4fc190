// The keep-together rule over generated band heights, for the blocks that ask
// for it (groups of the root report, sub-reports of a band): a block that fits
// a fresh page is never split over pages; a block taller than a page is split,
// each of its lines printed once, in order. Every line of the report prints
// once whatever the heights.
#include "platform/report/Pipeline.h"
#include "platform/report/Report.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace report;

namespace {

// Where each text prints: its pages, once per time it prints.
std::map<QString, std::vector<int>> pagesOfTexts(const Document& doc) {
    std::map<QString, std::vector<int>> at;
    for (int page = 0; page < doc.pageCount(); ++page)
        for (const DisplayItem& item : doc.pages[size_t(page)].items)
            if (auto* t = std::get_if<TextRun>(&item)) at[t->text].push_back(page);
    return at;
}

// A height of 2 to `max` mm in half millimetres.
double halfMm(std::mt19937& rng, int max) { return std::uniform_int_distribution<int>(4, 2 * max)(rng) / 2.0; }
int between(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// One generated case: a page body of `body` mm, under a title band whose
// height moves where the first block begins.
struct Page {
    Report r;
    double body = 0;
    Page(std::mt19937& rng) {
        body = between(rng, 20, 50);
        r.page.paperSize = QSizeF(100, body + 40);
        r.page.margins = QMarginsF(10, 10, 10, 10);
        r.pageHeader().height = 10;
        r.pageFooter().height = 10;
        Band& title = r.titleBand();
        title.height = between(rng, 1, int(body) - 1);
        label(title, "title", "TITLE", title.height);
    }
    // A 5 pt text filling its band's height.
    template <class T>
    static T& text(Band& band, const char* name, double height) {
        auto& t = band.add<T>(name);
        t.setGeometry(0, 0, 40, height);
        t.font = {"Arial", 5};
        return t;
    }
    static void label(Band& band, const char* name, const char* caption, double height) {
        text<Label>(band, name, height).setCaption(caption);
    }
    static void field(Band& band, const char* name, Pipeline& p, const char* f, double height) {
        auto& t = text<DBText>(band, name, height);
        t.pipeline = &p;
        t.field = f;
    }
};

// One kept-together block: the texts it prints and its height as printed.
struct Kept {
    QStringList texts;
    double height = 0;
};

// The rule for each block, and every text printed once, for a layout whose
// blocks are `blocks` on pages of `body` mm.
void expectKeptTogether(const Document& doc, const std::vector<Kept>& blocks, double body) {
    const auto at = pagesOfTexts(doc);
    EXPECT_EQ(at.at("TITLE"), std::vector<int>{0});
    for (size_t b = 0; b < blocks.size(); ++b) {
        SCOPED_TRACE(QStringLiteral("block %1, %2 mm, texts %3").arg(b).arg(blocks[b].height).arg(blocks[b].texts.join(' ')).toStdString());
        std::vector<int> pages;
        for (const QString& text : blocks[b].texts) {
            const auto it = at.find(text);
            ASSERT_NE(it, at.end()) << text.toStdString() << " lost";
            ASSERT_EQ(it->second.size(), 1u) << text.toStdString() << " printed " << it->second.size() << " times";
            pages.push_back(it->second.front());
        }
        EXPECT_TRUE(std::is_sorted(pages.begin(), pages.end())) << "out of order";
        if (blocks[b].height <= body + kEps) EXPECT_EQ(pages.front(), pages.back()) << "fits a page, split";
        else EXPECT_LT(pages.front(), pages.back()) << "taller than a page, not split";
    }
    // Blocks follow one another.
    for (size_t b = 1; b < blocks.size(); ++b)
        EXPECT_LE(at.at(blocks[b - 1].texts.back()).front(), at.at(blocks[b].texts.front()).front());
}

// Odd seeds: rows at the detail's designed height. Even seeds: each row's
// handler sets its own height, so the group's designed height, known before
// it is laid out, is wrong either way and only its height as laid out tells.
TEST(KeepTogether, AGroupThatFitsAPageIsNeverSplitAndATallerOneSplitsWithEveryRowOnce) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        Page page(rng);
        MemoryPipeline rows("rows", {"ID", "GRP", "HDR", "FTR"});
        page.r.pipeline = &rows;
        const bool handlerSetsHeights = seed % 2 == 0;
        const double detail = halfMm(rng, 8), header = halfMm(rng, 6), footer = halfMm(rng, 6);
        std::vector<double> heights;  // by row
        std::vector<Kept> blocks;
        int id = 0;
        for (int g = 0, groups = between(rng, 1, 6); g < groups; ++g) {
            Kept block;
            const QString h = QStringLiteral("H%1").arg(g), f = QStringLiteral("F%1").arg(g);
            block.texts << h;
            block.height = header + footer;
            for (int i = 0, n = between(rng, 1, 14); i < n; ++i) {
                const QString row = QStringLiteral("r%1").arg(++id);
                rows.addRow({row, g, h, f});
                heights.push_back(handlerSetsHeights ? halfMm(rng, 8) : detail);
                block.texts << row;
                block.height += heights.back();
            }
            block.texts << f;
            blocks.push_back(block);
        }
        Group& group = page.r.addGroup("g");
        group.breakField = "GRP";
        group.keepTogether = true;
        group.header().height = header;
        Page::field(group.header(), "h", rows, "HDR", header);
        group.footer().height = footer;
        Page::field(group.footer(), "f", rows, "FTR", footer);
        Band& band = page.r.detail();
        band.height = detail;
        Page::field(band, "id", rows, "ID", detail);
        if (handlerSetsHeights)
            band.beforePrint = [&] {
                const double h = heights[size_t(rows.currentRow())];
                band.height = h;
                band.elements().front()->setGeometry(0, 0, 40, h);
            };

        expectKeptTogether(page.r.generate(), blocks, page.body);
    }
}

TEST(KeepTogether, ASubReportThatFitsAPageIsNeverSplitAndATallerOneSplitsWithEveryLineOnce) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        Page page(rng);
        MemoryPipeline masters("masters", {"K"});
        MemoryPipeline lines("lines", {"K", "ID"});
        lines.setMaster(&masters, "K", "K");
        page.r.pipeline = &masters;
        const double line = halfMm(rng, 8);
        std::vector<Kept> blocks;
        int id = 0;
        for (int k = 0, count = between(rng, 1, 6); k < count; ++k) {
            masters.addRow({k});
            Kept block;
            const int n = between(rng, 1, 14);
            for (int i = 0; i < n; ++i) {
                const QString text = QStringLiteral("l%1").arg(++id);
                lines.addRow({k, text});
                block.texts << text;
            }
            block.height = n * line;
            blocks.push_back(block);
        }
        page.r.detail().height = 1;
        auto& sub = page.r.detail().add<SubReport>("list");
        sub.setGeometry(0, 0, 80, 1);
        sub.keepTogether = true;
        sub.report().pipeline = &lines;
        sub.report().detail().height = line;
        Page::field(sub.report().detail(), "id", lines, "ID", line);

        expectKeptTogether(page.r.generate(), blocks, page.body);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
