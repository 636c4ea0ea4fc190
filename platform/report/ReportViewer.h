#pragma once
#include "DisplayList.h"
#include "OutputProgress.h"
#include "Report.h"
#include "TextSearch.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QScrollArea;
class QScrollBar;
class QWheelEvent;

namespace report {

class Report;
class PageRenderer;
class GenerationProgress;

enum class ZoomSetting { PageWidth, WholePage, Percentage };

// The screen output: one page at a time in a scroll box, with zoom and paging.
class ReportViewer : public QWidget {
    Q_OBJECT
public:
    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    void setReport(Report* report);
    Report* report() const { return report_; }
    // Lays the report out and shows its pages as they come: each page once no
    // later layout step can change it, the first one at once. Throws
    // ReportError. While it runs, a panel counts the pages laid out and offers
    // to cancel; the events of the window are handled between pages, so it
    // stays painted and the pages so far can be paged, searched and zoomed.
    // Page-count texts show a placeholder until the count is known.
    // Returns false when the user cancelled: the pages so far stay on screen
    // as an incomplete report (isIncomplete()), which cannot be printed or
    // saved, and the panel offers to start again (its restartRequested; the
    // window decides what runs it).
    bool renderReport();
    bool isGenerating() const { return generating_; }
    // Ends a running generation at the next page.
    void cancelGeneration();
    // The pages on screen are those laid out before a cancel, not the whole report.
    bool isIncomplete() const { return incomplete_; }
    GenerationProgress* progressPanel() const { return progress_; }
    // Shows pages laid out elsewhere.
    void setDocument(Document doc);
    // The pages on screen: while generating, the document being laid out, of
    // which only the first pageCount() pages may be read.
    const Document& document() const { return live_ ? *live_ : doc_; }

    int pageCount() const { return live_ ? settled_ : doc_.pageCount(); }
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
    // One step up or down the zoom ladder from the effective percentage (Ctrl+wheel, Ctrl++, Ctrl+-).
    void zoomStep(int steps);
    static constexpr int kMaxZoomPercent = 400;

    QString statusText() const { return status_; }

    QScrollArea* scrollBox() const { return scroll_; }
    QScrollBar* verticalScrollBar() const;
    QScrollBar* horizontalScrollBar() const;
    int lineIncrement() const;
    int visibleHeight() const;

    // Text search over the pages on screen. find() looks for `text` (letter
    // case ignored) after the current hit, or before it when `forward` is
    // false, going round at the ends; a new text starts from the page on
    // display. The hit's page is shown with the hit in view. Returns false
    // when the text is nowhere. Pages that arrive later add their hits.
    bool find(const QString& text, bool forward = true);
    void clearSearch();
    const std::vector<TextHit>& hits() const { return hits_; }
    int currentHit() const { return currentHit_; }  // -1: none

    // Print dialog (printer, page range, PDF file), then print, with a panel
    // counting the pages sent and "Cancelar". False when cancelled or when
    // there is no whole report to print.
    bool print();
    // Takes the place of the print dialog in print(): it receives the printer,
    // already set to the document's paper, and returns false to cancel. For
    // printing where nobody answers a dialog (batch runs, tests). Empty: the dialog.
    using PrinterSetup = std::function<bool(QPrinter&)>;
    void setPrinterSetup(PrinterSetup setup) { printerSetup_ = std::move(setup); }

    // The file name offered by savePdf(): the document's output name (its title
    // when it has none) made safe for a file system, ".pdf".
    QString suggestedPdfName() const;
    // Asks for a file name (a file dialog), then writes every page to it as
    // PDF through the PDF output, with the same panel as print(). False when
    // cancelled or nothing whole to save; a cancel leaves no file and an
    // earlier file at that path as it was. Throws ReportError when the file
    // cannot be written.
    bool savePdf();
    // Takes the place of the file dialog in savePdf(): it receives the
    // suggested name and returns the chosen file, empty to cancel.
    using FileChooser = std::function<QString(const QString& suggested)>;
    void setFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }
    // Signs what savePdf() writes. The source is asked once the file is chosen
    // and before any page is written; it returns the signer, or nothing to
    // cancel the save. The pages then go to a private temporary file; the
    // signer receives its bytes and the document and returns the signed file,
    // and only that reaches the chosen file, by the same rule: a signature that
    // fails (throws) leaves no file and an earlier one as it was. Empty: saved unsigned.
    using PdfSigner = std::function<QByteArray(const QByteArray& pdf, const Document& doc)>;
    using SignatureSource = std::function<std::optional<PdfSigner>()>;
    void setSignatureSource(SignatureSource source) { signatureSource_ = std::move(source); }
    bool isWriting() const { return writing_; }
    // Ends a running print or save after its current page.
    void cancelOutput();

    static constexpr int kPageGap = 30;

signals:
    void pageChanged();
    void statusChanged();
    void documentChanged();
    // More pages of the report being laid out can be shown: pageCount() grew.
    void pagesArrived(int pageCount);
    void zoomChanged();
    void generatingChanged(bool generating);
    void writingChanged(bool writing);
    // A print or save wrote `page` of `total`.
    void outputProgress(int page, int total);
    void searchChanged();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class PageWidget;
    void showPage(int index);
    void updateGeometry_();
    void setStatus(const QString& s);
    void showPageStatus();
    void paintPage(QPainter& p);
    void paintIncompleteMark(QPainter& p, const QRectF& paper);
    void placeProgress();
    void waitUntilPainted();
    bool wheel(QWheelEvent* e);
    void showHit();

    // One generation, in steps (ReportViewerGeneration.cpp).
    auto beginGeneration();
    Document layOut();
    void layoutStep(int pagesLaidOut);
    void takeSettledPages();
    void keepPagesOfCancelledRun();
    void adoptPages(Document doc);
    void showCancelled();
    void addHitsFrom(int firstPage);

    // Print and save (ReportViewerOutput.cpp).
    bool printPages(QPrinter& printer);
    OutputProgress outputStep(const QString& what);
    auto beginOutput(const QString& what);
    void writeSignedPdf(const QString& file, const PdfSigner& signer, const OutputProgress& progress);

    Report* report_ = nullptr;
    Document doc_;
    std::unique_ptr<PageRenderer> renderer_;
    int page_ = -1;
    ZoomSetting zoomSetting_ = ZoomSetting::PageWidth;
    int percent_ = 100;
    QString status_;
    PrinterSetup printerSetup_;
    FileChooser fileChooser_;
    SignatureSource signatureSource_;
    QString lastFolder_;
    QScrollArea* scroll_;
    QWidget* pageWidget_;
    GenerationProgress* progress_;
    bool generating_ = false;
    bool cancelRequested_ = false;
    bool incomplete_ = false;
    // While generating: the document being laid out, valid while the layout
    // waits in one of its callbacks, and how many of its pages are settled.
    const Document* live_ = nullptr;
    int settled_ = 0;
    int offered_ = 0;  // settled pages handed on by the layout, not yet taken in
    int laidOut_ = 0;
    std::optional<Document> kept_;  // the pages of a cancelled run
    bool writing_ = false;
    bool outputCancelRequested_ = false;
    int overscroll_ = 0;  // wheel turned past the page's edge, in wheel units
    QString searchText_;
    std::vector<TextHit> hits_;
    int currentHit_ = -1;
};

}  // namespace report
