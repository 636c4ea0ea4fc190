// The grid's column widths, over generated columns and grid widths: what
// fits is given its content and fills the grid in proportion; what does not
// fit gives up width from the widest down to each column's minimum.
#include "lookup/ColumnFit.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <numeric>

using lookup::ColumnNeed;
using lookup::fitColumns;

TEST(ColumnFit, WidthsKeepToContentMinimumAndTheGrid) {
    QRandomGenerator random(5);
    for (int run = 0; run < 2000; ++run) {
        std::vector<ColumnNeed> needs(1 + random.bounded(10));
        for (ColumnNeed& n : needs) {
            n.minimum = random.bounded(80);
            n.content = random.bounded(2) ? random.bounded(600) : n.minimum;
        }
        const int available = random.bounded(1600);
        const std::vector<int> w = fitColumns(needs, available);
        ASSERT_EQ(w.size(), needs.size());
        const long total = std::accumulate(w.begin(), w.end(), 0L);
        long least = 0, wanted = 0;
        for (const ColumnNeed& n : needs) {
            least += n.minimum;
            wanted += std::max(n.content, n.minimum);
        }
        for (size_t i = 0; i < w.size(); ++i) ASSERT_GE(w[i], needs[i].minimum);
        if (wanted <= available) {
            // Everything fits: whole content, the grid filled, the room
            // shared in proportion (a column never gains more than its share
            // plus a pixel of rounding).
            ASSERT_EQ(total, available);
            for (size_t i = 0; i < w.size(); ++i) {
                const int own = std::max(needs[i].content, needs[i].minimum);
                ASSERT_GE(w[i], own);
                const long share = wanted > 0 ? long(available - wanted) * own / wanted
                                              : long(available) / long(w.size());
                ASSERT_LE(w[i] - own, share + 1);
            }
        } else if (least <= available) {
            ASSERT_EQ(total, available);  // fitted by giving up width
            // Width was taken from the widest: a column that gave some up is
            // no narrower (but for a pixel) than any that could still give.
            for (size_t i = 0; i < w.size(); ++i) {
                for (size_t j = 0; j < w.size(); ++j) {
                    if (w[i] < std::max(needs[i].content, needs[i].minimum) && w[j] > needs[j].minimum) {
                        ASSERT_LE(w[j], w[i] + 1);
                    }
                }
            }
        } else {
            ASSERT_EQ(total, least);  // each at its minimum: the grid scrolls
        }
    }
}

TEST(ColumnFit, CasesOfTheLookupGrid) {
    struct Case {
        const char* what;
        std::vector<ColumnNeed> needs;
        int available;
        std::vector<int> widths;
    };
    const std::vector<Case> cases{
        {"a short code and a long name share the room in proportion", {{50, 50}, {150, 40}}, 400, {100, 300}},
        {"one long text gives up width, the short ones keep theirs", {{60, 50}, {100, 40}, {900, 40}}, 400, {60, 100, 240}},
        {"nothing to fit", {}, 300, {}},
        {"narrower than the minimums", {{60, 60}, {100, 90}}, 100, {60, 90}},
    };
    for (const Case& c : cases) EXPECT_EQ(fitColumns(c.needs, c.available), c.widths) << c.what;
}
