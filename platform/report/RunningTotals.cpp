/*
 * Gathers every DBCalc of the report's detail, title, column header, column footer and summary
 * bands and of each group's header and footer, descending into regions. It zeroes them and appends
 * them to the layout context's shared calcs list, where they stay for the object's lifetime.
 * accumulate() adds the current row, reset() zeroes the totals tied to a group, and values() and
 * restore() take and put back a snapshot. The destructor drops exactly as many entries from the
 * end as were added, so nested instances must be destroyed in the reverse order of their creation.
 */
#include "RunningTotals.h"

#include "LayoutContext.h"
#include "Pipeline.h"
#include "Report.h"

namespace report {

RunningTotals::RunningTotals(LayoutContext& c, const Report& r) : c_(c), r_(r) {
    if (Band* d = r.band(BandType::Detail)) collect(d->elements());
    for (BandType t : {BandType::Title, BandType::ColumnHeader, BandType::ColumnFooter, BandType::Summary})
        if (Band* b = r.band(t)) collect(b->elements());
    for (const auto& g : r.groups()) {
        collect(g->header().elements());
        collect(g->footer().elements());
    }
    for (DBCalc* calc : calcs_) {
        calc->value_ = 0;
        c_.calcs.push_back(calc);
    }
}

// This relies on this instance's calcs still being the last entries in c_.calcs.
RunningTotals::~RunningTotals() { c_.calcs.resize(c_.calcs.size() - calcs_.size()); }

void RunningTotals::collect(const std::vector<std::unique_ptr<Element>>& elements) {
    for (const auto& e : elements) {
        if (auto* c = dynamic_cast<DBCalc*>(e.get())) calcs_.push_back(c);
        if (auto* r = dynamic_cast<Region*>(e.get())) collect(r->children());
    }
}

void RunningTotals::reset(const Group* group) {
    for (DBCalc* c : calcs_)
        if (c->resetGroup == group) c->value_ = 0;
}

// Only totals over this report's own rows move with them.
void RunningTotals::accumulate() {
    for (DBCalc* c : calcs_) {
        // A total with no pipeline of its own follows the report's pipeline; one bound to any
        // other pipeline is skipped here.
        Pipeline* p = c->pipeline ? c->pipeline : r_.pipeline;
        if (p != r_.pipeline) continue;
        if (c->calc == CalcType::Count) {
            // Count adds one per row when there is no pipeline or no field, and otherwise only
            // when the field's current value is not null.
            if (!p || c->field.isEmpty() || !p->currentValue(c->field).isNull()) c->value_ += 1;
        } else if (p) {
            c->value_ += p->currentValue(c->field).toDouble();
        }
    }
}

std::vector<double> RunningTotals::values(const std::vector<DBCalc*>& calcs) {
    std::vector<double> v;
    v.reserve(calcs.size());
    for (const DBCalc* c : calcs) v.push_back(c->value());
    return v;
}

void RunningTotals::restore(const std::vector<DBCalc*>& calcs, const std::vector<double>& values) {
    // Only as many totals as both lists cover are restored; extra entries on either side are
    // ignored.
    for (size_t i = 0; i < values.size() && i < calcs.size(); ++i) calcs[i]->value_ = values[i];
}

}  // namespace report
