#include "CompositeBand.h"

#include "Flow.h"
#include "KeepTogether.h"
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
// the band's own elements (a totals row): the band is kept together by that
// measure, and taken back and begun again on the next frame, its sub-reports
// (legends) with it, when it came apart. A band that cannot be held on one
// frame even so stays as it fell.
void CompositeBand::print() {
    sortElements();
    KeepTogether keep(c_, f_, {.knownHeight = std::nullopt, .movable = !post_.empty()});
    layOut();
    if (keep.movedOn(belowAlone_)) layOut();
}

void CompositeBand::layOut() {
    done_.clear();
    belowAlone_ = false;
    placeOwnElements();
    for (SubReport* sub : subs_) placeSubReport(*sub);
    if (!post_.empty()) placeBelowSubReports();
    stretchFrames(endPage_ == bandPage_ ? bandEnd_ : bandFrameBottom_);
    if (endPage_ == f_.page()) f_.moveDownTo(bandEnd_);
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
    preBlock_ = c_.measurer.measure(pre_, band_.height, band_.canGrow, r_.formats, nullptr, nullptr, f_.width());
    f_.moveOnUnlessFits(std::min(firstFrameNeed(), f_.freshHeight()));
    bandPage_ = f_.page();
    bandAtTop_ = f_.atTop();
    bandTop_ = f_.y();
    bandFrameBottom_ = f_.bottom();
    firstItem_ = c_.pages.items(bandPage_).size();
    c_.pages.put(bandPage_, f_.x(), bandTop_, preBlock_);
    bandEnd_ = bandTop_ + preBlock_.height;
    endPage_ = bandPage_;
    // Going on to a further page, the frames reach the foot of this one: drawn
    // so as the page is left, the page is final then and can be shown.
    firstPageLeft_.emplace(c_.pages, bandPage_, [this] { stretchFrames(bandFrameBottom_); });
}

// Where a sub-report begins: below the one it follows, else at its place in
// the band, or where the flow stands once the band has left its first page.
double CompositeBand::subReportStart(const SubReport& sub, int& page) const {
    page = f_.page();
    double start = bandTop_ + sub.top;
    if (auto it = sub.shiftRelativeTo ? done_.find(sub.shiftRelativeTo) : done_.end(); it != done_.end()) {
        page = it->second.page;
        start = it->second.end + (sub.top - sub.shiftRelativeTo->designBottom());
    } else if (f_.page() != bandPage_) {
        start = f_.y();
    }
    return page != f_.page() ? f_.y() : start;
}

// A hidden sub-report collapses. One kept together runs again from the top of
// the next frame when it broke over a frame's end and would fit a fresh one.
void CompositeBand::placeSubReport(SubReport& sub) {
    int page = 0;
    double start = subReportStart(sub, page);
    if (!sub.visible()) {
        done_[&sub] = {page, start, start};
        return;
    }
    // A band that begins at the top of a frame gains nothing from moving its
    // sub-report on, even when the sub-report starts a little below the band's top.
    const bool bandOpensFrame = bandAtTop_ && f_.page() == bandPage_ && done_.empty();
    f_.moveTo(start);
    KeepTogether keep(c_, f_, {.knownHeight = std::nullopt, .movable = sub.keepTogether && !bandOpensFrame});
    runSubReport(sub, start);
    if (keep.movedOn()) {
        start = f_.y();
        runSubReport(sub, start);
    }
    done_[&sub] = {f_.page(), start, f_.y()};
    const double pad = std::max(0.0, band_.height - sub.designBottom());
    if (f_.page() != endPage_) {
        endPage_ = f_.page();
        bandEnd_ = f_.y() + pad;
    } else {
        bandEnd_ = std::max(bandEnd_, f_.y() + pad);
    }
}

// The band goes on from where the sub-report ends.
void CompositeBand::runSubReport(SubReport& sub, double y) {
    f_.moveTo(y);
    ColumnFlow flow(c_, f_, sub.left, y, sub.width, sub.report());
    ReportRunner(c_, sub.report(), flow).run();
    f_.moveTo(flow.end());
}

// Elements below the sub-reports, on the page where the band ends. Moved to
// a new page, a region keeps its own top there, drawn or not, so the space it
// leaves above its contents moves with it.
void CompositeBand::placeBelowSubReports() {
    const double origin = bandEnd_ - band_.height;  // band top as seen from the last page
    GeometryMap external;                            // the sub-reports, relative to that top
    for (auto& [el, p] : done_)
        if (p.page == endPage_) external[el] = {p.top - origin, p.end - origin};
    GeometryMap geometry;
    const Block block = c_.measurer.measure(post_, band_.height, false, r_.formats, &external, &geometry, f_.width());
    double minTop = block.height;
    double maxBottom = 0;
    for (const BlockItem& bi : block.items) {
        minTop = std::min(minTop, bi.top);
        maxBottom = std::max(maxBottom, bi.bottom);
    }
    for (const Element* e : post_)
        if (auto it = geometry.find(e); it != geometry.end()) minTop = std::min(minTop, it->second.top);
    double y0 = origin;
    if (y0 + maxBottom > f_.bottom() + kEps && !block.items.empty()) {
        f_.advance();
        endPage_ = f_.page();
        y0 = f_.y() - minTop;
        bandEnd_ = y0 + band_.height;
    }
    c_.pages.put(endPage_, f_.x(), y0, block);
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
