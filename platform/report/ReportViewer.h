#pragma once
#include "DisplayList.h"

#include <QWidget>
#include <functional>
#include <memory>

class QPrinter;
class QScrollArea;
class QScrollBar;

namespace report {

class Report;
class PageRenderer;

enum class ZoomSetting { PageWidth, WholePage, Percentage };

// The screen output: one page at a time in a scroll box, with zoom and paging.
class ReportViewer : public QWidget {
    Q_OBJECT
public:
    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    void setReport(Report* report);
    Report* report() const { return report_; }
    // Lays the report out and shows its first page. Throws ReportError.
    void renderReport();
    // Shows pages laid out elsewhere.
    void setDocument(Document doc);
    const Document& document() const { return doc_; }

    int pageCount() const { return doc_.pageCount(); }
    int absolutePageNo() const { return page_ + 1; }  // 0 when there is nothing to show
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    // Numbers outside 1..pageCount are ignored and the current page stays.
    void gotoPage(int pageNo);

    ZoomSetting zoomSetting() const { return zoomSetting_; }
    void setZoomSetting(ZoomSetting z);
    int zoomPercentage() const;  // the effective percentage, also in the fitting modes
    void setZoomPercentage(int percent);
    double pixelsPerMm() const;

    QString statusText() const { return status_; }

    QScrollArea* scrollBox() const { return scroll_; }
    QScrollBar* verticalScrollBar() const;
    QScrollBar* horizontalScrollBar() const;
    int lineIncrement() const;
    int visibleHeight() const;

    // Print dialog (printer, page range, PDF file), then print. False when cancelled.
    bool print();
    // Takes the place of the print dialog in print(): it receives the printer,
    // already set to the document's paper, and returns false to cancel. For
    // printing where nobody answers a dialog (batch runs, tests). Empty: the dialog.
    using PrinterSetup = std::function<bool(QPrinter&)>;
    void setPrinterSetup(PrinterSetup setup) { printerSetup_ = std::move(setup); }

    static constexpr int kPageGap = 30;

signals:
    void pageChanged();
    void statusChanged();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class PageWidget;
    void showPage(int index);
    void updateGeometry_();
    void setStatus(const QString& s);
    void paintPage(QPainter& p);

    Report* report_ = nullptr;
    Document doc_;
    std::unique_ptr<PageRenderer> renderer_;
    int page_ = -1;
    ZoomSetting zoomSetting_ = ZoomSetting::PageWidth;
    int percent_ = 100;
    QString status_;
    PrinterSetup printerSetup_;
    QScrollArea* scroll_;
    QWidget* pageWidget_;
};

}  // namespace report
