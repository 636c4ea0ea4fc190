// Text search over the pages on screen, growing with the pages that arrive.
#include "ReportViewer.h"

#include <QScrollArea>
#include <algorithm>

namespace report {

bool ReportViewer::find(const QString& text, bool forward) {
    if (text.isEmpty()) {
        clearSearch();
        return false;
    }
    const int n = int(hits_.size());
    if (text.compare(searchText_, Qt::CaseInsensitive) != 0) {
        searchText_ = text;
        hits_ = findText(document(), text, 0, pageCount());
        currentHit_ = -1;
        if (!hits_.empty()) {
            // From the page on display: its first hit, or the last hit before it going back.
            if (forward) {
                auto it = std::find_if(hits_.begin(), hits_.end(), [&](const TextHit& h) { return h.page >= page_; });
                currentHit_ = it == hits_.end() ? 0 : int(it - hits_.begin());
            } else {
                auto it = std::find_if(hits_.rbegin(), hits_.rend(), [&](const TextHit& h) { return h.page <= page_; });
                currentHit_ = it == hits_.rend() ? int(hits_.size()) - 1 : int(hits_.rend() - it) - 1;
            }
        }
    } else if (n > 0) {
        currentHit_ = (currentHit_ + (forward ? 1 : -1) + n) % n;
    }
    showHit();
    pageWidget_->update();
    emit searchChanged();
    return !hits_.empty();
}

// Pages from `firstPage` on have just arrived: the text searched is looked
// for on them too; the hit the user is on stays the current one.
void ReportViewer::addHitsFrom(int firstPage) {
    if (searchText_.isEmpty()) return;
    const auto more = findText(document(), searchText_, firstPage, pageCount());
    if (more.empty()) return;
    hits_.insert(hits_.end(), more.begin(), more.end());
    emit searchChanged();
}

void ReportViewer::clearSearch() {
    searchText_.clear();
    hits_.clear();
    currentHit_ = -1;
    pageWidget_->update();
    emit searchChanged();
}

void ReportViewer::showHit() {
    if (currentHit_ < 0 || currentHit_ >= int(hits_.size())) return;
    const TextHit& hit = hits_[size_t(currentHit_)];
    gotoPage(hit.page + 1);
    const double s = pixelsPerMm();
    const QPointF centre = QPointF(kPageGap, kPageGap) + hit.box.center() * s;
    scroll_->ensureVisible(int(centre.x()), int(centre.y()), int(hit.box.width() * s / 2) + 40,
                           int(hit.box.height() * s / 2) + 60);
}

}  // namespace report
