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
    if (attempts_.size() <= size_t(level)) attempts_.resize(size_t(level) + 1);
    Attempt& a = attempts_[size_t(level)];
    const bool retried = a.retriedRow == row;
    const double height = estimate(level, row, rowCount);
    a.fits = f_.fitsFresh(height);
    if (!retried) f_.moveOnUnlessFits(height);
    open_.open(c_, f_, level);
    a.row = row;
    a.startedAtTop = f_.onlyHeadings();
    a.retried = retried;
}

int GroupKeepTogether::end(int level) {
    LayoutTransaction* tx = open_.top(level);
    if (!tx) return -1;
    Attempt& a = attempts_[size_t(level)];
    if (tx->brokeFrame() && !a.startedAtTop && !a.retried && a.fits) {
        tx->rollBack();
        open_.close();
        f_.advance();
        a.retriedRow = a.row;
        return a.row;
    }
    open_.close();
    return -1;
}

}  // namespace report
