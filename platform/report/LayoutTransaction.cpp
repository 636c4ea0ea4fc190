#include "LayoutTransaction.h"

#include "RunningTotals.h"

namespace report {

LayoutTransaction::LayoutTransaction(LayoutContext& c, const Flow& flow)
    : c_(c), flow_(flow), breaks_(flow.breaks()), pages_(c.pages.mark()), held_(c.pages) {
    flows_.reserve(c.flows.size());
    for (const Flow* f : c.flows) flows_.push_back(f->mark());
    calcs_ = RunningTotals::values(c.calcs);
}

LayoutTransaction::~LayoutTransaction() {
    if (open_) rollBack();
}

void LayoutTransaction::commit() {
    open_ = false;
    held_.release();
}

void LayoutTransaction::rollBack() {
    open_ = false;
    c_.pages.restore(pages_);
    held_.release();
    for (size_t i = 0; i < flows_.size() && i < c_.flows.size(); ++i) c_.flows[i]->restore(flows_[i]);
    RunningTotals::restore(c_.calcs, calcs_);
}

}  // namespace report
