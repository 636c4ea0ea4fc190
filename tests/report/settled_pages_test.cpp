// Pages handed on as they settle: the rule is that a page handed on is never
// changed afterwards, except for its page-count texts, which show the
// placeholder until the count is known and then the count. Checked over
// report shapes generated from the chamber-style sample (chambers on new
// pages, lot lists, groups kept together, sub-reports flowing over pages,
// summaries kept together), and the layout watched gives the same pages as
// the layout nobody watches.
#include "SampleReport.h"

#include "platform/report/LayoutEngine.h"

#include <QGuiApplication>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace report;

namespace {

const QString kPlaceholder = QString::fromUtf16(kPageCountPlaceholder);

// Items equal in every field; a text run handed on with the placeholder must
// end as the same text with the count in its place (aligned anew, so its
// position along the line and its width may change).
::testing::AssertionResult sameItem(const DisplayItem& handed, const DisplayItem& final, int pages) {
    if (handed.index() != final.index()) return ::testing::AssertionFailure() << "another kind of item";
    if (const auto* a = std::get_if<TextRun>(&handed)) {
        const auto& b = std::get<TextRun>(final);
        if (a->text.contains(kPlaceholder)) {
            QString expected = a->text;
            expected.replace(kPlaceholder, QString::number(pages));
            if (b.text != expected || a->baseline.y() != b.baseline.y() || a->font != b.font || a->color != b.color)
                return ::testing::AssertionFailure() << qPrintable(a->text) << " became " << qPrintable(b.text);
            return ::testing::AssertionSuccess();
        }
        if (a->text != b.text || a->baseline != b.baseline || a->font != b.font || a->color != b.color ||
            a->width != b.width)
            return ::testing::AssertionFailure() << qPrintable(a->text) << " changed to " << qPrintable(b.text);
    } else if (const auto* a = std::get_if<RectItem>(&handed)) {
        const auto& b = std::get<RectItem>(final);
        if (a->rect != b.rect || a->fill != b.fill || a->border != b.border || a->borderWidth != b.borderWidth)
            return ::testing::AssertionFailure() << "a rectangle changed";
    } else if (const auto* a = std::get_if<LineItem>(&handed)) {
        const auto& b = std::get<LineItem>(final);
        if (a->from != b.from || a->to != b.to || a->color != b.color || a->width != b.width)
            return ::testing::AssertionFailure() << "a line changed";
    } else if (const auto* a = std::get_if<ImageItem>(&handed)) {
        const auto& b = std::get<ImageItem>(final);
        if (a->rect != b.rect || a->image != b.image) return ::testing::AssertionFailure() << "an image changed";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult samePages(const Document& a, const Document& b) {
    if (a.pageCount() != b.pageCount())
        return ::testing::AssertionFailure() << a.pageCount() << " pages against " << b.pageCount();
    for (int p = 0; p < a.pageCount(); ++p) {
        const auto& x = a.pages[size_t(p)].items;
        const auto& y = b.pages[size_t(p)].items;
        if (x.size() != y.size()) return ::testing::AssertionFailure() << "page " << p + 1 << ": item count";
        for (size_t i = 0; i < x.size(); ++i)
            if (auto r = sameItem(x[i], y[i], -1); !r) return r << " (page " << p + 1 << ")";
    }
    return ::testing::AssertionSuccess();
}

struct Watched {
    Document final;
    std::vector<Page> handed;  // each page as it was when handed on
    bool handedPlaceholders = false;
    int calls = 0;
};

Watched watchLayout(Report& r) {
    Watched w;
    int settled = 0;
    w.final = layoutReport(
        r, {},
        [&](const Document& sofar, int n) {
            ++w.calls;
            EXPECT_GT(n, settled) << "told again of the same pages";
            EXPECT_LE(n, sofar.pageCount());
            for (int p = settled; p < n; ++p) {
                w.handed.push_back(sofar.pages[size_t(p)]);
                for (const DisplayItem& item : sofar.pages[size_t(p)].items)
                    if (const auto* t = std::get_if<TextRun>(&item)) {
                        w.handedPlaceholders |= t->text.contains(kPlaceholder);
                        // Every font a handed page uses is known to whoever draws it.
                        EXPECT_LT(t->font, int(sofar.fonts.size()));
                        EXPECT_FALSE(t->text.contains(QStringLiteral("de 888"))) << "a page count sized but not known";
                    }
            }
            settled = n;
        });
    return w;
}

}  // namespace

TEST(SettledPages, AHandedPageNeverChangesButForItsPageCount) {
    QRandomGenerator random(25);
    int shapes = 0, handedPages = 0;
    for (int run = 0; run < 24; ++run) {
        SampleOptions o;
        o.chambers = 1 + int(random.bounded(4));
        o.lotsPerChamber = std::vector<int>{1, 3, 11, 30}[random.bounded(4)];
        o.rowsPerLot = std::vector<int>{1, 7, 25, 90}[random.bounded(4)];
        o.showStatus = random.bounded(2);
        o.showSignatures = random.bounded(2);
        o.showSecondLegend = random.bounded(2);
        o.printDate = false;  // two layouts a minute apart would differ there
        SCOPED_TRACE(QStringLiteral("chambers %1 lots %2 rows %3 status %4 signatures %5 legend %6")
                         .arg(o.chambers)
                         .arg(o.lotsPerChamber)
                         .arg(o.rowsPerLot)
                         .arg(o.showStatus)
                         .arg(o.showSignatures)
                         .arg(o.showSecondLegend)
                         .toStdString());
        SampleReport watchedSample(o);
        const Watched w = watchLayout(watchedSample.report);
        const int pages = w.final.pageCount();
        ASSERT_LT(int(w.handed.size()), pages) << "the last page is handed on only with the whole report";
        for (size_t p = 0; p < w.handed.size(); ++p) {
            const auto& handed = w.handed[p].items;
            const auto& final = w.final.pages[p].items;
            ASSERT_EQ(handed.size(), final.size()) << "page " << p + 1;
            for (size_t i = 0; i < handed.size(); ++i)
                ASSERT_TRUE(sameItem(handed[i], final[i], pages)) << "page " << p + 1 << " item " << i;
        }
        // Nobody watching: the very same pages.
        SampleReport plainSample(o);
        EXPECT_TRUE(samePages(layoutReport(plainSample.report), w.final));
        ++shapes;
        handedPages += int(w.handed.size());
        if (pages > 3) {
            // A long report is handed on as it goes, not at its end.
            EXPECT_GE(int(w.handed.size()), pages / 2) << pages << " pages";
            EXPECT_TRUE(w.handedPlaceholders);
        }
    }
    EXPECT_EQ(shapes, 24);
    EXPECT_GT(handedPages, 24);
}

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
