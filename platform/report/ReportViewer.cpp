/*
 * Shows one page of a Document at a time inside a scroll area, painting it through a PageRenderer
 * at pixelsPerMm() and drawing search hits and, for a cancelled run, an incomplete mark over it.
 * setDocument() swaps the document and renderer, clears the search and goes to the first page.
 * Every paging call funnels into showPage(), which resizes the page widget, repaints, refreshes
 * the status and emits pageChanged only when the index really moved. While generating, pageCount()
 * and document() read the live layout, so painting and geometry see only settled pages. Wheel
 * events on the viewport are intercepted, and the progress panel floats over the widget and is
 * re-placed on resize.
 */
#include "ReportViewer.h"

#include "GenerationProgress.h"
#include "PageRenderer.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace report {

// A bare child that the scroll area scrolls; its size comes from updateGeometry_(), and its
// painting goes back to the viewer's private paintPage(), which the friend declaration allows.
class PageWidget : public QWidget {
public:
    explicit PageWidget(ReportViewer* v) : QWidget(), viewer_(v) {
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Dark);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        viewer_->paintPage(p);
    }

private:
    ReportViewer* viewer_;
};

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    pageWidget_ = new PageWidget(this);
    scroll_->setWidget(pageWidget_);
    // Not resizable, so the page widget keeps the size updateGeometry_() gives it and the scroll
    // bars appear instead of the page shrinking.
    scroll_->setWidgetResizable(false);
    // Wheel events reach wheel() through eventFilter() before the scroll area handles them.
    scroll_->viewport()->installEventFilter(this);
    layout->addWidget(scroll_);
    scroll_->verticalScrollBar()->setSingleStep(16);
    scroll_->horizontalScrollBar()->setSingleStep(16);
    progress_ = new GenerationProgress(this);
    progress_->hide();
    // One cancel button serves both kinds of run; cancelGeneration() only sets its flag while
    // generating.
    connect(progress_, &GenerationProgress::cancelRequested, this, [this] {
        cancelGeneration();
        cancelOutput();
    });
    setStatus(QStringLiteral("..."));
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setReport(Report* report) { report_ = report; }

void ReportViewer::setDocument(Document doc) {
    renderer_.reset();
    // No live layout any more: pageCount() and document() now read doc_.
    live_ = nullptr;
    settled_ = 0;
    incomplete_ = false;
    doc_ = std::move(doc);
    renderer_ = std::make_unique<PageRenderer>(doc_);
    if (!generating_) progress_->hide();
    searchText_.clear();
    hits_.clear();
    currentHit_ = -1;
    // With an empty document, pageChanged fires only if a page was showing before: page_ 2 going
    // to -1 emits, -1 staying -1 does not. With pages, showPage(0) always sees a change because
    // page_ was just set to -1.
    const bool hadPage = page_ >= 0;
    page_ = -1;
    emit documentChanged();
    if (doc_.pageCount() > 0) {
        showPage(0);
    } else {
        updateGeometry_();
        pageWidget_->update();
        if (hadPage) emit pageChanged();
        setStatus(QStringLiteral("Nenhuma página"));
    }
}

void ReportViewer::showPage(int index) {
    const bool changed = index != page_;
    page_ = index;
    // A new page starts with no wheel movement carried past its edge.
    overscroll_ = 0;
    updateGeometry_();
    pageWidget_->update();
    showPageStatus();
    if (changed) emit pageChanged();
}

// The count is the report's only once it is known and whole.
void ReportViewer::showPageStatus() {
    if (page_ < 0) return;
    const QString where = QStringLiteral("Página %1 de %2").arg(page_ + 1).arg(pageCount());
    if (generating_)
        setStatus(where + QStringLiteral(" até agora - gerando o relatório..."));
    else if (incomplete_)
        setStatus(where + QStringLiteral(" - relatório incompleto (geração cancelada)"));
    else
        setStatus(where);
}

void ReportViewer::firstPage() { if (pageCount()) showPage(0); }
void ReportViewer::priorPage() { if (page_ > 0) showPage(page_ - 1); }
void ReportViewer::nextPage() { if (page_ + 1 < pageCount()) showPage(page_ + 1); }
void ReportViewer::lastPage() { if (pageCount()) showPage(pageCount() - 1); }
void ReportViewer::gotoPage(int pageNo) {
    if (pageNo >= 1 && pageNo <= pageCount()) showPage(pageNo - 1);
}

void ReportViewer::updateGeometry_() {
    // Without pages a default sheet in millimetres is sized. At 2 px/mm a 210 mm width gives 420 +
    // 2 × 30 = 480 px.
    const QSizeF page = pageCount() ? document().pageSize : QSizeF(210, 297);
    const double s = pixelsPerMm();
    pageWidget_->resize(int(page.width() * s) + 2 * kPageGap, int(page.height() * s) + 2 * kPageGap);
}

void ReportViewer::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // A fixed percentage does not depend on the viewport, so only the fitting modes resize here.
    if (zoomSetting_ != ZoomSetting::Percentage) updateGeometry_();
    if (progress_->isVisible()) placeProgress();
}

bool ReportViewer::eventFilter(QObject* watched, QEvent* event) {
    // wheel() decides whether the event is consumed; true stops the scroll area from scrolling
    // too.
    if (watched == scroll_->viewport() && event->type() == QEvent::Wheel)
        return wheel(static_cast<QWheelEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

// Over the pages when there are pages to see, alone in the middle otherwise.
void ReportViewer::placeProgress() {
    progress_->adjustSize();
    QRect r(QPoint(), progress_->size());
    if (pageCount() > 0) {
        // The viewport's geometry is relative to the scroll area, so it is shifted by the scroll
        // area's position into this widget's coordinates, where the panel lives.
        const QRect port = scroll_->viewport()->geometry().translated(scroll_->pos());
        r.moveBottomRight(port.bottomRight() - QPoint(kPageGap, kPageGap / 2));
    } else {
        r.moveCenter(rect().center());
        // The top is clamped to 0..90 px (three page gaps), so a tall window keeps the panel near
        // the top.
        r.moveTop(std::max(0, std::min(r.top(), kPageGap * 3)));
    }
    progress_->setGeometry(r);
}

void ReportViewer::paintPage(QPainter& p) {
    if (page_ < 0 || page_ >= pageCount() || !renderer_) return;
    const double s = pixelsPerMm();
    const QSizeF size = document().pageSize;
    // The sheet sits one page gap in from the widget's corner; every page position below is
    // millimetres times s, offset by this corner.
    const QRectF paper(kPageGap, kPageGap, size.width() * s, size.height() * s);
    p.fillRect(paper, palette().color(QPalette::Base));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // The clip is saved and restored so nothing drawn for the page spills into the gap around it.
    p.save();
    p.setClipRect(paper);
    renderer_->render(p, page_, s, paper.topLeft());
    // Search hits over the text: translucent, so the text stays legible.
    for (size_t i = 0; i < hits_.size(); ++i) {
        if (hits_[i].page != page_) continue;
        const QRectF box(paper.topLeft() + hits_[i].box.topLeft() * s, hits_[i].box.size() * s);
        const bool current = int(i) == currentHit_;
        // Each box is widened by 1 px on both sides; the current hit gets a stronger colour and an
        // outline.
        p.fillRect(box.adjusted(-1, 0, 1, 0), current ? QColor(255, 120, 0, 120) : QColor(255, 220, 0, 110));
        if (current) {
            p.setPen(QPen(QColor(220, 90, 0), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRect(box.adjusted(-2, -1, 2, 1));
        }
    }
    if (incomplete_) paintIncompleteMark(p, paper);
    p.restore();
}

// Across every page of a report whose generation was cancelled: translucent,
// so the page stays legible, and never on paper (such a report is not printed).
void ReportViewer::paintIncompleteMark(QPainter& p, const QRectF& paper) {
    p.save();
    p.translate(paper.center());
    // The text runs along the page's diagonal: for a 210 × 297 sheet, atan2(297, 210) is about
    // 54.7°, rotated negatively so it rises left to right.
    p.rotate(-std::atan2(paper.height(), paper.width()) * 180 / std::numbers::pi);
    QFont f = font();
    f.setBold(true);
    // The font is one fourteenth of the sheet's width and at least 12 px, for example 30 px on a
    // 420 px sheet.
    f.setPixelSize(std::max(12, int(paper.width() / 14)));
    p.setFont(f);
    p.setPen(QColor(200, 0, 0, 70));
    const QString text = QStringLiteral("RELATÓRIO INCOMPLETO");
    // The box is twice the sheet's width and centred on the origin, so the rotated text is centred
    // and not cut by its box.
    const QRectF box(-paper.width(), -f.pixelSize(), 2 * paper.width(), 2 * f.pixelSize());
    p.drawText(box, Qt::AlignCenter, text);
    p.restore();
}

QScrollBar* ReportViewer::verticalScrollBar() const { return scroll_->verticalScrollBar(); }
QScrollBar* ReportViewer::horizontalScrollBar() const { return scroll_->horizontalScrollBar(); }
int ReportViewer::lineIncrement() const { return scroll_->verticalScrollBar()->singleStep(); }
int ReportViewer::visibleHeight() const { return scroll_->viewport()->height(); }

void ReportViewer::setStatus(const QString& s) {
    // An unchanged text emits no statusChanged.
    if (s == status_) return;
    status_ = s;
    emit statusChanged();
}

}  // namespace report
