// The viewer's zoom and its wheel: Ctrl+wheel zooms along a ladder of
// percentages; the plain wheel scrolls and, at a page's edge, turns the page.
#include "ReportViewer.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace report {

namespace {

// Percentages Ctrl+wheel and the zoom keys step through.
constexpr int kZoomLadder[] = {10, 25, 50, 75, 100, 125, 150, 200, 300, 400};
static_assert(kZoomLadder[std::size(kZoomLadder) - 1] == ReportViewer::kMaxZoomPercent);

// One notch of a common mouse wheel.
constexpr int kWheelNotch = 120;

}  // namespace

void ReportViewer::setZoomSetting(ZoomSetting z) {
    zoomSetting_ = z;
    updateGeometry_();
    pageWidget_->update();
    emit zoomChanged();
}

void ReportViewer::setZoomPercentage(int percent) {
    percent_ = std::clamp(percent, 1, kMaxZoomPercent);
    zoomSetting_ = ZoomSetting::Percentage;
    updateGeometry_();
    pageWidget_->update();
    emit zoomChanged();
}

void ReportViewer::zoomStep(int steps) {
    int percent = zoomPercentage();
    for (; steps > 0; --steps) {
        const auto* up = std::find_if(std::begin(kZoomLadder), std::end(kZoomLadder),
                                      [&](int z) { return z > percent; });
        if (up == std::end(kZoomLadder)) break;
        percent = *up;
    }
    for (; steps < 0; ++steps) {
        const auto down = std::find_if(std::rbegin(kZoomLadder), std::rend(kZoomLadder),
                                        [&](int z) { return z < percent; });
        if (down == std::rend(kZoomLadder)) break;
        percent = *down;
    }
    if (percent != zoomPercentage() || zoomSetting_ != ZoomSetting::Percentage) setZoomPercentage(percent);
}

double ReportViewer::pixelsPerMm() const {
    const QSizeF page = pageCount() ? document().pageSize : QSizeF(210, 297);
    const double natural = logicalDpiX() / 25.4;
    const QSize area = scroll_->maximumViewportSize();
    const double byWidth = std::max(1.0, double(area.width() - 2 * kPageGap)) / page.width();
    switch (zoomSetting_) {
    case ZoomSetting::PageWidth: {
        // Leave room for the vertical scroll bar the page will need.
        const double w = area.width() - 2 * kPageGap - scroll_->verticalScrollBar()->sizeHint().width();
        return std::max(1.0, w) / page.width();
    }
    case ZoomSetting::WholePage: {
        const double byHeight = std::max(1.0, double(area.height() - 2 * kPageGap)) / page.height();
        return std::min(byWidth, byHeight);
    }
    case ZoomSetting::Percentage: return natural * percent_ / 100.0;
    }
    return natural;
}

int ReportViewer::zoomPercentage() const {
    return qRound(pixelsPerMm() / (logicalDpiX() / 25.4) * 100);
}

// Ctrl+wheel zooms. Otherwise the wheel scrolls the page, and turned on at
// its top or bottom edge it goes on to the previous or next page.
bool ReportViewer::wheel(QWheelEvent* e) {
    const int dy = e->angleDelta().y();
    if (e->modifiers() & Qt::ControlModifier) {
        overscroll_ += dy;
        const int steps = overscroll_ / kWheelNotch;
        if (steps != 0) {
            overscroll_ -= steps * kWheelNotch;
            zoomStep(steps);
        }
        return true;
    }
    if (dy == 0 || !pageCount()) return false;
    QScrollBar* v = verticalScrollBar();
    const bool down = dy < 0;
    const bool atEdge = down ? v->value() >= v->maximum() : v->value() <= v->minimum();
    const bool further = down ? page_ + 1 < pageCount() : page_ > 0;
    if (!atEdge || !further) {
        overscroll_ = 0;
        return false;  // the scroll box scrolls as usual
    }
    // Small steps (touchpads) add up to a notch before the page turns.
    overscroll_ += std::abs(dy);
    if (overscroll_ < kWheelNotch) return true;
    if (down) {
        nextPage();
        v->setValue(0);
    } else {
        priorPage();
        v->setValue(v->maximum());
    }
    return true;
}

}  // namespace report
