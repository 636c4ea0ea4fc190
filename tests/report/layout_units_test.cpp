// The layout's parts on their own: where groups break, and attempts that are
// taken back (keep-together) restoring pages, cursors and running totals,
// also when an exception ends the layout inside them.
#include "platform/report/BlockPlacement.h"
#include "platform/report/Flow.h"
#include "platform/report/GroupBreaks.h"
#include "platform/report/LayoutTransaction.h"
#include "platform/report/Pipeline.h"
#include "platform/report/Report.h"
#include "platform/report/RunningTotals.h"

#include <QGuiApplication>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>

using namespace report;

namespace {

TEST(GroupBreaks, OutermostChangedLevelAndGroupEnds) {
    MemoryPipeline rows{"rows", {"A", "B"}};
    for (const auto& [a, b] : std::vector<std::pair<int, QString>>{{1, "x"}, {1, "x"}, {1, "y"}, {2, "y"}, {2, "y"}})
        rows.addRow({a, b});
    Report r;
    r.pipeline = &rows;
    r.addGroup("outer").breakField = "A";
    r.addGroup("inner").breakField = "B";
    const GroupBreaks breaks(r);
    ASSERT_EQ(breaks.levels(), 2);

    struct Case {
        int row, other, upTo, level;
    };
    for (const Case& c : std::vector<Case>{{1, 0, -1, 2},  // both go on
                                           {2, 1, -1, 1},  // only the inner one changes
                                           {3, 2, -1, 0},  // the outer one changes, the inner one does not
                                           {4, 3, -1, 2},
                                           {2, 1, 1, 2},    // asked only about the outer one
                                           {3, 2, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << "rows " << c.row << ", " << c.other << " up to " << c.upTo);
        EXPECT_EQ(breaks.changedLevel(c.row, c.other, c.upTo), c.level);
    }

    struct End {
        int row, level, end;
    };
    for (const End& e : std::vector<End>{{0, 0, 3}, {0, 1, 2}, {2, 1, 3}, {3, 0, 5}, {3, 1, 5}, {4, 1, 5}}) {
        SCOPED_TRACE(testing::Message() << "row " << e.row << " level " << e.level);
        EXPECT_EQ(breaks.groupEnd(e.row, e.level, rows.rowCount()), e.end);
    }
}

TEST(GroupBreaks, GroupReadsItsOwnPipelineWhenGiven) {
    MemoryPipeline rows{"rows", {"A"}};
    MemoryPipeline other{"other", {"A"}};
    for (int a : {1, 1, 1}) rows.addRow({a});
    for (int a : {1, 2, 2}) other.addRow({a});
    Report r;
    r.pipeline = &rows;
    Group& g = r.addGroup("g");
    g.breakField = "A";
    g.pipeline = &other;
    const GroupBreaks breaks(r);
    EXPECT_EQ(breaks.changedLevel(1, 0), 0);
    EXPECT_EQ(breaks.changedLevel(2, 1), 1);
}

// A 100 x 60 mm page: 10 mm margins, a 10 mm header and footer, 20 mm of body;
// a running count in the detail band.
struct Layout {
    Report r;
    DBCalc* count = nullptr;
    Layout() {
        r.page.paperSize = QSizeF(100, 60);
        r.page.margins = QMarginsF(10, 10, 10, 10);
        r.pageHeader().height = 10;
        auto& title = r.pageHeader().add<Label>("title");
        title.setCaption("T");
        title.setGeometry(0, 0, 40, 5);
        r.pageFooter().height = 10;
        r.detail().height = 5;
        count = &r.detail().add<DBCalc>("count");
        count->calc = CalcType::Count;
    }
};

Block box(double height) {
    Block b;
    b.height = height;
    b.items.push_back({RectItem{QRectF(0, 0, 10, height), qRgb(0, 0, 0), 0, 0}, 0, height});
    return b;
}

// The state an attempt must give back.
struct Seen {
    int page, items, flowPage, breaks;
    double y, count;
    bool operator==(const Seen&) const = default;
};
Seen seen(LayoutContext& c, const Flow& f, const DBCalc& count) {
    return {c.pages.page(), int(c.pages.items(c.pages.page()).size()), f.page(), f.breaks(), f.y(), count.value()};
}
std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "page " << s.page << " items " << s.items << " flow page " << s.flowPage << " breaks " << s.breaks
              << " y " << s.y << " count " << s.count;
}

// Lays out rows across three further pages, counting each.
void layOverPages(Flow& flow, RunningTotals& totals) {
    for (int i = 0; i < 12; ++i) {
        totals.accumulate();
        placeBlock(flow, box(5), "row");
    }
}

TEST(LayoutTransaction, RollBackCommitAndExceptionLeaveTheStateTheyShould) {
    enum class End { RollBack, Commit, Throw, NestedThrow };
    for (End end : {End::RollBack, End::Commit, End::Throw, End::NestedThrow}) {
        SCOPED_TRACE(int(end));
        Layout l;
        LayoutContext c(l.r, {});
        c.pages.newPage();
        PageFlow flow(c, l.r);
        RunningTotals totals(c, l.r);
        totals.accumulate();
        placeBlock(flow, box(5), "row");
        const Seen before = seen(c, flow, *l.count);
        ASSERT_EQ(before, (Seen{0, 2, 0, 0, 25, 1}));  // the header's title and the row below it

        try {
            if (end == End::NestedThrow) {
                TransactionStack stack;
                stack.open(0, c, flow);
                layOverPages(flow, totals);
                stack.open(1, c, flow);
                EXPECT_EQ(stack.top(0), nullptr);  // the innermost belongs to level 1
                ASSERT_NE(stack.top(1), nullptr);
                layOverPages(flow, totals);
                throw std::runtime_error("cancelled");
            }
            LayoutTransaction tx(c, flow);
            layOverPages(flow, totals);
            EXPECT_TRUE(tx.brokeFrame());
            if (end == End::Throw) throw std::runtime_error("cancelled");
            if (end == End::RollBack) tx.rollBack();
            if (end == End::Commit) tx.commit();
        } catch (const std::runtime_error&) {
        }

        const Seen after = seen(c, flow, *l.count);
        if (end == End::Commit) {
            EXPECT_EQ(after.page, 3);
            EXPECT_EQ(after.flowPage, 3);
            EXPECT_EQ(after.breaks, 3);
            EXPECT_EQ(after.count, 13);
        } else {
            EXPECT_EQ(after, before);
            // The pages laid out afterwards follow on from the restored state.
            placeBlock(flow, box(5), "row");
            EXPECT_EQ(flow.y(), 30);
            EXPECT_EQ(c.pages.finish().pageCount(), 1);
        }
    }
}

// The flow's measure of what was laid out, which keep-together compares with
// a fresh frame: whatever the heights and however the blocks fall over frames
// (moved on whole, or cut), it is the sum of the blocks' heights, the frames'
// own headings not counted; the cursor never leaves its frame's reach.
TEST(Flow, LaidIsTheContentPutWithoutTheFramesHeadings) {
    int broken = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        auto halfMm = [&](int lo, int hi) { return std::uniform_int_distribution<int>(2 * lo, 2 * hi)(rng) / 2.0; };
        Layout l;
        LayoutContext c(l.r, {});
        c.pages.newPage();
        PageFlow flow(c, l.r);
        const double heading = halfMm(0, 6);
        if (heading > 0)
            flow.onNewFrame = [&] {
                flow.put(box(heading), heading);
                flow.headingsEnd();
            };
        double sum = 0;
        for (int i = 0, n = std::uniform_int_distribution<int>(1, 30)(rng); i < n; ++i) {
            const double h = halfMm(1, 30);  // up to one and a half frames
            placeBlock(flow, box(h), "row");
            sum += h;
            EXPECT_GE(flow.y(), flow.top());
            EXPECT_LE(flow.y(), flow.bottom() + kEps);
            EXPECT_GE(flow.lowest(), flow.y());
        }
        EXPECT_NEAR(flow.laid(), sum, 1e-9);
        if (flow.breaks() > 0) ++broken;
    }
    EXPECT_GT(broken, 150);  // the generated rows do run over frames
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
