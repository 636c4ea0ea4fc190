#include "GroupKeepTogether.h"

#include "Report.h"

namespace report {

GroupKeepTogether::GroupKeepTogether(LayoutContext& c, Flow& f, Report& r, const GroupBreaks& breaks)
    : c_(c), f_(f), r_(r), breaks_(breaks) {}

// The group's header and footer and a detail band per row, at their designed heights.
double GroupKeepTogether::estimate(int level, int row, int rowCount) const {
    Group& g = *r_.groups()[size_t(level)];
    const Band* detail = r_.band(BandType::Detail);
    const int rows = breaks_.groupEnd(row, level, rowCount) - row;
    return g.header().height + g.footer().height + rows * (detail && detail->visible() ? detail->height : 0);
}

void GroupKeepTogether::begin(int level, int row, int rowCount) {
    if (levels_.size() <= size_t(level)) levels_.resize(size_t(level) + 1);
    Level& l = levels_[size_t(level)];
    l.firstRow = row;
    // A group laid out again after it moved on stays as it falls.
    const bool again = l.movedRow == row;
    open_.open(level, c_, f_, KeepTogether::Plan{estimate(level, row, rowCount), !again});
}

int GroupKeepTogether::end(int level) {
    KeepTogether* keep = open_.top(level);
    if (!keep) return -1;
    const bool moved = keep->movedOn();
    open_.close();
    if (!moved) return -1;
    Level& l = levels_[size_t(level)];
    l.movedRow = l.firstRow;
    return l.firstRow;
}

}  // namespace report
