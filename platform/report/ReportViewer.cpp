#include "ReportViewer.h"

#include "PageRenderer.h"
#include "PrinterOutput.h"
#include "Report.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QVBoxLayout>

namespace report {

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
    layout->addWidget(scroll_);
    scroll_->verticalScrollBar()->setSingleStep(16);
    scroll_->horizontalScrollBar()->setSingleStep(16);
    setStatus(QStringLiteral("..."));
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setReport(Report* report) { report_ = report; }

void ReportViewer::renderReport() {
    if (!report_) return;
    setStatus(QStringLiteral("Gerando páginas..."));
    setDocument(report_->generate());
}

void ReportViewer::setDocument(Document doc) {
    renderer_.reset();
    doc_ = std::move(doc);
    renderer_ = std::make_unique<PageRenderer>(doc_);
    page_ = -1;
    showPage(doc_.pageCount() > 0 ? 0 : -1);
    if (doc_.pageCount() == 0) setStatus(QStringLiteral("Nenhuma página"));
}

void ReportViewer::showPage(int index) {
    const bool changed = index != page_;
    page_ = index;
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
}

void ReportViewer::setZoomPercentage(int percent) {
    percent_ = std::clamp(percent, 1, 1000);
    zoomSetting_ = ZoomSetting::Percentage;
    updateGeometry_();
    pageWidget_->update();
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
    p.restore();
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
    if (!doc_.pageCount()) return false;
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

}  // namespace report
