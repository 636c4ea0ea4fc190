#include "LayoutTransaction.h"

#include "RunningTotals.h"

namespace report {

LayoutTransaction::LayoutTransaction(LayoutContext& c, const Flow& flow)
    : c_(c), flow_(flow), breaks_(flow.s.breaks), pages_(c.pages.mark()), held_(c.pages) {
    flows_.reserve(c.flows.size());
    for (const Flow* f : c.flows) flows_.push_back(f->s);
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
    for (size_t i = 0; i < flows_.size() && i < c_.flows.size(); ++i) c_.flows[i]->s = flows_[i];
    RunningTotals::restore(c_.calcs, calcs_);
}

TransactionStack::~TransactionStack() {
    while (!entries_.empty()) entries_.pop_back();
}

LayoutTransaction& TransactionStack::open(LayoutContext& c, const Flow& flow, int owner) {
    entries_.push_back({owner, std::make_unique<LayoutTransaction>(c, flow)});
    return *entries_.back().tx;
}

LayoutTransaction* TransactionStack::top(int owner) {
    return !entries_.empty() && entries_.back().owner == owner ? entries_.back().tx.get() : nullptr;
}

void TransactionStack::close() {
    entries_.back().tx->commit();
    entries_.pop_back();
}

}  // namespace report
