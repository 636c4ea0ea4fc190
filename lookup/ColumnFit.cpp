#include "lookup/ColumnFit.h"

#include <algorithm>
#include <numeric>

namespace lookup {

std::vector<int> fitColumns(const std::vector<ColumnNeed>& needs, int available)
{
    std::vector<int> widths;
    widths.reserve(needs.size());
    for (const ColumnNeed& n : needs)
        widths.push_back(std::max(n.content, n.minimum));
    const long total = std::accumulate(widths.begin(), widths.end(), 0L);
    if (widths.empty())
        return widths;
    if (total <= available) {
        // The room left over, in proportion to each column's width; the
        // pixels lost to rounding go to the last columns, one each.
        // Columns with nothing to show share it equally.
        const int spare = int(available - total);
        const long weights = total > 0 ? total : long(widths.size());
        int given = 0;
        for (size_t i = 0; i < widths.size(); ++i) {
            const int share = int(long(spare) * (total > 0 ? widths[i] : 1) / weights);
            widths[i] += share;
            given += share;
        }
        for (size_t i = widths.size(); given < spare && i > 0; --i, ++given)
            ++widths[i - 1];
        return widths;
    }
    // Too wide: the widest column that may still give up width gives a
    // pixel, until the columns fit or each stands at its minimum.
    for (long excess = total - available; excess > 0; --excess) {
        int widest = -1;
        for (size_t i = 0; i < widths.size(); ++i)
            if (widths[i] > needs[i].minimum && (widest < 0 || widths[i] > widths[size_t(widest)]))
                widest = int(i);
        if (widest < 0)
            break;  // everything at its minimum: the grid scrolls
        --widths[size_t(widest)];
    }
    return widths;
}

}  // namespace lookup
