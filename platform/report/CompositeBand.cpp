#include "CompositeBand.h"

#include "Flow.h"
#include "LayoutTransaction.h"
#include "Report.h"
#include "ReportRunner.h"

#include <algorithm>
#include <optional>

namespace report {

namespace {
// Placed below a sub-report, directly or through a chain of elements.
bool followsSubReport(const Element* e) {
    for (int depth = 0; e && depth < 64; ++depth, e = e->shiftRelativeTo)
        if (dynamic_cast<const SubReport*>(e->shiftRelativeTo)) return true;
    return false;
}
}  // namespace

CompositeBand::CompositeBand(LayoutContext& c, Flow& f, const Report& r, Band& band)
    : c_(c), f_(f), r_(r), band_(band) {}

// What sits below the sub-reports (signatures) never ends on another frame than
// the band's own elements (a totals row): when it would, the band is taken back
// and begun again on the next frame, its sub-reports (legends) with it. A band
// that cannot be held on one frame even so stays as it fell.
void CompositeBand::print() {
    sortElements();
    std::optional<LayoutTransaction> attempt;
    if (!post_.empty() && !f_.onlyHeadings()) attempt.emplace(c_, f_);
    layOut();
    if (attempt && belowAlone_) {
        attempt->rollBack();
        f_.advance();
        layOut();
    } else if (attempt) {
        attempt->commit();
    }
}

void CompositeBand::layOut() {
    done_.clear();
    belowAlone_ = false;
    placeOwnElements();
    for (SubReport* sub : subs_) placeSubReport(*sub);
    if (!post_.empty()) placeBelowSubReports();
    stretchFrames(endPage_ == bandPage_ ? bandEnd_ : bandFrameBottom_);
    FlowState& s = f_.s;
    if (endPage_ == s.page) s.y = std::max(s.y, bandEnd_);
    f_.reached(s.y);
}

// On its first frame the band needs its own elements and the designed start of
// its first sub-report: not its whole designed height, which also holds the room
// its sub-reports and what follows them take on later frames.
double CompositeBand::firstFrameNeed() const {
    double need = 0;
    for (const BlockItem& bi : preBlock_.items) need = std::max(need, bi.bottom);
    for (const SubReport* sub : subs_)
        if (sub->visible()) {
            need = std::max(need, sub->designBottom());
            break;
        }
    return subs_.empty() ? band_.height : std::min(need, band_.height);
}

void CompositeBand::sortElements() {
    for (const auto& up : band_.elements()) {
        Element* e = up.get();
        if (auto* sub = dynamic_cast<SubReport*>(e)) subs_.push_back(sub);
        else if (e->anchorBottom || followsSubReport(e)) post_.push_back(e);
        else pre_.push_back(e);
    }
    std::stable_sort(subs_.begin(), subs_.end(), [](auto* a, auto* b) { return a->top < b->top; });
}

// The band's own elements, where the band begins: on the next frame when what
// it needs there is not left.
void CompositeBand::placeOwnElements() {
    preBlock_ = c_.measurer.measure(pre_, band_.height, band_.canGrow, r_.formats, nullptr, nullptr, f_.s.width);
    FlowState& s = f_.s;
    f_.moveOnUnlessFits(std::min(firstFrameNeed(), f_.freshHeight()));
    bandPage_ = s.page;
    bandAtTop_ = f_.atTop();
    bandTop_ = s.y;
    bandFrameBottom_ = s.bottom;
    firstItem_ = c_.pages.items(bandPage_).size();
    c_.pages.put(bandPage_, s.x, bandTop_, preBlock_);
    bandEnd_ = bandTop_ + preBlock_.height;
    endPage_ = bandPage_;
    // Going on to a further page, the frames reach the foot of this one: drawn
    // so as the page is left, the page is final then and can be shown.
    firstPageLeft_.emplace(c_.pages, bandPage_, [this] { stretchFrames(bandFrameBottom_); });
}

// Where a sub-report begins: below the one it follows, else at its place in
// the band, or where the flow stands once the band has left its first page.
double CompositeBand::subReportStart(const SubReport& sub, int& page) const {
    const FlowState& s = f_.s;
    page = s.page;
    double start = bandTop_ + sub.top;
    if (auto it = sub.shiftRelativeTo ? done_.find(sub.shiftRelativeTo) : done_.end(); it != done_.end()) {
        page = it->second.page;
        start = it->second.end + (sub.top - sub.shiftRelativeTo->designBottom());
    } else if (s.page != bandPage_) {
        start = s.y;
    }
    return page != s.page ? s.y : start;
}

// A hidden sub-report collapses. One kept together that broke over a frame's
// end is taken back and run again from the top of the next frame.
void CompositeBand::placeSubReport(SubReport& sub) {
    FlowState& s = f_.s;
    int page = 0;
    double start = subReportStart(sub, page);
    if (!sub.visible()) {
        done_[&sub] = {page, start, start};
        return;
    }
    std::optional<LayoutTransaction> attempt;
    if (sub.keepTogether) attempt.emplace(c_, f_);
    // A band that begins at the top of a frame gains nothing from moving its
    // sub-report on, even when the sub-report starts a little below the band's top.
    const bool wasAtTop = start <= s.top + kEps || (bandAtTop_ && s.page == bandPage_ && done_.empty());
    runSubReport(sub, start);
    if (attempt && attempt->brokeFrame() && !wasAtTop) {
        attempt->rollBack();
        f_.advance();
        start = s.y;
        runSubReport(sub, start);
    } else if (attempt) {
        attempt->commit();
    }
    done_[&sub] = {s.page, start, s.y};
    const double pad = std::max(0.0, band_.height - sub.designBottom());
    if (s.page != endPage_) {
        endPage_ = s.page;
        bandEnd_ = s.y + pad;
    } else {
        bandEnd_ = std::max(bandEnd_, s.y + pad);
    }
}

void CompositeBand::runSubReport(SubReport& sub, double y) {
    f_.s.y = y;
    ColumnFlow flow(c_, f_, sub.left, y, sub.width, sub.report());
    ReportRunner(c_, sub.report(), flow).run();
    const double end = flow.end();
    f_.reached(end);
    f_.s.y = end;
}

// Elements below the sub-reports, on the page where the band ends. Moved to
// a new page, a region keeps its own top there, drawn or not, so the space it
// leaves above its contents moves with it.
void CompositeBand::placeBelowSubReports() {
    FlowState& s = f_.s;
    const double origin = bandEnd_ - band_.height;  // band top as seen from the last page
    GeometryMap external;                            // the sub-reports, relative to that top
    for (auto& [el, p] : done_)
        if (p.page == endPage_) external[el] = {p.top - origin, p.end - origin};
    GeometryMap geometry;
    const Block block = c_.measurer.measure(post_, band_.height, false, r_.formats, &external, &geometry, f_.s.width);
    double minTop = block.height;
    double maxBottom = 0;
    for (const BlockItem& bi : block.items) {
        minTop = std::min(minTop, bi.top);
        maxBottom = std::max(maxBottom, bi.bottom);
    }
    for (const Element* e : post_)
        if (auto it = geometry.find(e); it != geometry.end()) minTop = std::min(minTop, it->second.top);
    double y0 = origin;
    if (y0 + maxBottom > s.bottom + kEps && !block.items.empty()) {
        f_.advance();
        endPage_ = s.page;
        y0 = s.y - minTop;
        bandEnd_ = y0 + band_.height;
    }
    c_.pages.put(endPage_, s.x, y0, block);
    bandEnd_ = std::max(bandEnd_, y0 + maxBottom);
    belowAlone_ = !block.items.empty() && endPage_ != bandPage_;
}

// Frames and rules of the band's own elements that run to the band's bottom:
// to its end, or to the foot of its first frame when it went on further.
void CompositeBand::stretchFrames(double frameEnd) {
    auto& items = c_.pages.items(bandPage_);
    for (size_t k = 0; k < preBlock_.items.size() && firstItem_ + k < items.size(); ++k) {
        const Element* src = preBlock_.items[k].source;
        if (!src || !src->stretchWithParent) continue;
        DisplayItem& item = items[firstItem_ + k];
        if (auto* rect = std::get_if<RectItem>(&item)) {
            rect->rect.setBottom(std::max(rect->rect.bottom(), frameEnd));
        } else if (auto* line = std::get_if<LineItem>(&item)) {
            if (std::abs(line->from.x() - line->to.x()) < kEps) line->to.setY(std::max(line->to.y(), frameEnd));
        }
    }
}

}  // namespace report
