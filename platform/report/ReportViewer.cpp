#include "ReportViewer.h"

#include "GenerationProgress.h"
#include "PageRenderer.h"
#include "PdfOutput.h"
#include "PrinterOutput.h"
#include "Report.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

namespace report {

namespace {

// Thrown from the layout's page callback when the user cancels; it unwinds the
// layout and is caught by renderReport().
struct GenerationCancelled {};

// Percentages Ctrl+wheel steps through.
constexpr int kZoomLadder[] = {10, 25, 50, 75, 100, 125, 150, 200, 300, 400};

// One notch of a common mouse wheel.
constexpr int kWheelNotch = 120;

// How often, at most, the events of the window are handled during a layout.
constexpr int kPumpIntervalMs = 40;

// How long a layout waits for its new window to be exposed before it starts
// anyway (a window system that never exposes a minimised window).
constexpr int kExposeWaitMs = 1000;

}  // namespace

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
    scroll_->setWidgetResizable(false);
    scroll_->viewport()->installEventFilter(this);
    layout->addWidget(scroll_);
    scroll_->verticalScrollBar()->setSingleStep(16);
    scroll_->horizontalScrollBar()->setSingleStep(16);
    progress_ = new GenerationProgress(this);
    progress_->hide();
    connect(progress_, &GenerationProgress::cancelRequested, this, &ReportViewer::cancelGeneration);
    setStatus(QStringLiteral("..."));
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setReport(Report* report) { report_ = report; }

bool ReportViewer::renderReport() {
    if (!report_ || generating_) return false;
    setDocument(Document{});
    generating_ = true;
    cancelRequested_ = false;
    QWidget* win = window();
    const bool ownCursor = win->testAttribute(Qt::WA_SetCursor);
    const QCursor previousCursor = win->cursor();
    win->setCursor(Qt::WaitCursor);
    progress_->showRunning(0);
    placeProgress();
    progress_->show();
    progress_->raise();
    setStatus(QStringLiteral("Gerando páginas..."));
    emit generatingChanged(true);

    // Whatever ends the layout, the window is given back.
    const QPointer<ReportViewer> self(this);
    struct Finish {
        ReportViewer* v;
        const QPointer<ReportViewer>& self;
        QWidget* win;
        bool ownCursor;
        QCursor cursor;
        ~Finish() {
            if (!self) return;
            v->generating_ = false;
            v->progress_->hide();
            if (ownCursor) win->setCursor(cursor);
            else win->unsetCursor();
            emit v->generatingChanged(false);
        }
    };
    QElapsedTimer pumped;
    try {
        Document doc;
        {
            Finish finish{this, self, win, ownCursor, previousCursor};
            // A viewer on screen is painted with the panel before the first
            // page is laid out; one not shown yet has nothing to paint and no
            // one to answer, so it lays out without turning the event loop.
            const bool onScreen = isVisible();
            if (onScreen) waitUntilPainted();
            pumped.start();
            if (!self || cancelRequested_) throw GenerationCancelled{};
            doc = report_->generate([this, &pumped, &self, onScreen](int pages) {
                if (!onScreen || pumped.elapsed() < kPumpIntervalMs) return;
                progress_->showRunning(pages);
                setStatus(QStringLiteral("Gerando páginas... %1").arg(pages));
                // Only this window takes input meanwhile (it is modal); its
                // actions that need pages are disabled while generating.
                QCoreApplication::processEvents();
                pumped.restart();
                if (!self || cancelRequested_) throw GenerationCancelled{};
            });
        }
        setDocument(std::move(doc));
        return true;
    } catch (const GenerationCancelled&) {
        if (!self) return false;
        progress_->showCancelled();
        placeProgress();
        progress_->show();
        progress_->raise();
        setStatus(QStringLiteral("Geração cancelada"));
        return false;
    }
}

// A window just shown is drawn only once the window system has exposed it,
// which can come after the first events are handled.
void ReportViewer::waitUntilPainted() {
    QElapsedTimer waited;
    waited.start();
    QWidget* win = window();
    const QWindow* handle = win->windowHandle();
    // A window opened maximised may be exposed first at its normal size and
    // enlarged by the window manager a moment later: the larger window is the
    // one to paint.
    auto settled = [&] {
        if (!handle || !handle->isExposed()) return false;
        if (!(win->windowState() & Qt::WindowMaximized) || !win->screen()) return true;
        const QSize room = win->screen()->availableGeometry().size();
        return win->frameGeometry().width() >= room.width() - 16 && win->frameGeometry().height() >= room.height() - 16;
    };
    QCoreApplication::processEvents();
    while (!settled() && waited.elapsed() < kExposeWaitMs) {
        QThread::msleep(5);
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();  // the paint that follows the exposure
}

void ReportViewer::cancelGeneration() {
    if (generating_) cancelRequested_ = true;
}

void ReportViewer::placeProgress() {
    progress_->adjustSize();
    QRect r(QPoint(), progress_->size());
    r.moveCenter(rect().center());
    r.moveTop(std::max(0, std::min(r.top(), kPageGap * 3)));
    progress_->setGeometry(r);
}

void ReportViewer::setDocument(Document doc) {
    renderer_.reset();
    doc_ = std::move(doc);
    renderer_ = std::make_unique<PageRenderer>(doc_);
    if (!generating_) progress_->hide();
    searchText_.clear();
    hits_.clear();
    currentHit_ = -1;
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
    overscroll_ = 0;
    updateGeometry_();
    pageWidget_->update();
    if (page_ >= 0) setStatus(QStringLiteral("Página %1 de %2").arg(page_ + 1).arg(doc_.pageCount()));
    if (changed) emit pageChanged();
}

void ReportViewer::firstPage() { if (pageCount()) showPage(0); }
void ReportViewer::priorPage() { if (page_ > 0) showPage(page_ - 1); }
void ReportViewer::nextPage() { if (page_ + 1 < pageCount()) showPage(page_ + 1); }
void ReportViewer::lastPage() { if (pageCount()) showPage(pageCount() - 1); }
void ReportViewer::gotoPage(int pageNo) {
    if (pageNo >= 1 && pageNo <= pageCount()) showPage(pageNo - 1);
}

void ReportViewer::setZoomSetting(ZoomSetting z) {
    zoomSetting_ = z;
    updateGeometry_();
    pageWidget_->update();
    emit zoomChanged();
}

void ReportViewer::setZoomPercentage(int percent) {
    percent_ = std::clamp(percent, 1, 1000);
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
    const QSizeF page = doc_.pageCount() ? doc_.pageSize : QSizeF(210, 297);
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

void ReportViewer::updateGeometry_() {
    const QSizeF page = doc_.pageCount() ? doc_.pageSize : QSizeF(210, 297);
    const double s = pixelsPerMm();
    pageWidget_->resize(int(page.width() * s) + 2 * kPageGap, int(page.height() * s) + 2 * kPageGap);
}

void ReportViewer::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (zoomSetting_ != ZoomSetting::Percentage) updateGeometry_();
    if (progress_->isVisible()) placeProgress();
}

bool ReportViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Wheel)
        return wheel(static_cast<QWheelEvent*>(event));
    return QWidget::eventFilter(watched, event);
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

void ReportViewer::paintPage(QPainter& p) {
    if (page_ < 0 || !renderer_) return;
    const double s = pixelsPerMm();
    const QRectF paper(kPageGap, kPageGap, doc_.pageSize.width() * s, doc_.pageSize.height() * s);
    p.fillRect(paper, palette().color(QPalette::Base));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.save();
    p.setClipRect(paper);
    renderer_->render(p, page_, s, paper.topLeft());
    // Search hits over the text: translucent, so the text stays legible.
    for (size_t i = 0; i < hits_.size(); ++i) {
        if (hits_[i].page != page_) continue;
        const QRectF box(paper.topLeft() + hits_[i].box.topLeft() * s, hits_[i].box.size() * s);
        const bool current = int(i) == currentHit_;
        p.fillRect(box.adjusted(-1, 0, 1, 0), current ? QColor(255, 120, 0, 120) : QColor(255, 220, 0, 110));
        if (current) {
            p.setPen(QPen(QColor(220, 90, 0), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRect(box.adjusted(-2, -1, 2, 1));
        }
    }
    p.restore();
}

bool ReportViewer::find(const QString& text, bool forward) {
    if (text.isEmpty()) {
        clearSearch();
        return false;
    }
    const int n = int(hits_.size());
    if (text.compare(searchText_, Qt::CaseInsensitive) != 0) {
        searchText_ = text;
        hits_ = findText(doc_, text);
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

QScrollBar* ReportViewer::verticalScrollBar() const { return scroll_->verticalScrollBar(); }
QScrollBar* ReportViewer::horizontalScrollBar() const { return scroll_->horizontalScrollBar(); }
int ReportViewer::lineIncrement() const { return scroll_->verticalScrollBar()->singleStep(); }
int ReportViewer::visibleHeight() const { return scroll_->viewport()->height(); }

void ReportViewer::setStatus(const QString& s) {
    if (s == status_) return;
    status_ = s;
    emit statusChanged();
}

bool ReportViewer::print() {
    if (!doc_.pageCount() || generating_) return false;
    if (printerSetup_) {
        QPrinter printer(QPrinter::HighResolution);
        preparePrinter(doc_, printer);
        printer.setDocName(doc_.fileBaseName());
        if (!printerSetup_(printer)) return false;
        printDocument(doc_, printer);
        return true;
    }
    return printDocument(doc_, this, report_ ? report_->showPrintDialog : true);
}

QString ReportViewer::suggestedPdfName() const {
    QString name = doc_.fileBaseName().trimmed();
    // Characters no file system of the plant's machines takes in a name.
    for (QChar& c : name)
        if (c.category() == QChar::Other_Control || QStringLiteral("\\/:*?\"<>|").contains(c)) c = QLatin1Char('-');
    if (name.isEmpty()) name = QStringLiteral("Relatorio");
    return name + QStringLiteral(".pdf");
}

bool ReportViewer::savePdf() {
    if (!doc_.pageCount() || generating_) return false;
    const QString folder = lastFolder_.isEmpty() ? QDir::homePath() : lastFolder_;
    const QString suggested = QDir(folder).filePath(suggestedPdfName());
    QString file = fileChooser_ ? fileChooser_(suggested)
                                : QFileDialog::getSaveFileName(this, QStringLiteral("Salvar PDF"), suggested,
                                                               QStringLiteral("Arquivos PDF (*.pdf)"));
    if (file.isEmpty()) return false;
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".pdf");
    writePdf(doc_, file);
    lastFolder_ = QFileInfo(file).absolutePath();
    setStatus(QStringLiteral("PDF gravado em %1").arg(QDir::toNativeSeparators(file)));
    return true;
}

}  // namespace report
