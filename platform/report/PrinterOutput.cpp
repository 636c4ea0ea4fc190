/*
 * Prints a laid-out Document. The printer's paper is first set to the document's page with no
 * margins. If the printer has an output file name, the pages in range go to writePdf. Otherwise
 * each page is painted with PageRenderer onto a QPainter, progress is reported after every page,
 * and a cancel aborts the job. The widget overload makes a high-resolution printer, optionally
 * shows the print dialog, then calls the first overload.
 */
#include "PrinterOutput.h"

#include "PageRenderer.h"
#include "PdfOutput.h"
#include "ReportError.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace report {

void preparePrinter(const Document& doc, QPrinter& printer) {
    const QSizeF size = doc.pageSize;
    // QPageSize is given portrait sides with a separate orientation: a 297×210 mm page becomes
    // 210×297 with Landscape.
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    printer.setFullPage(true);  // display lists are measured from the paper's corner
    printer.setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                                      landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    // A document name the caller has already set is kept.
    if (printer.docName().isEmpty()) printer.setDocName(doc.fileBaseName());
}

bool printDocument(const Document& doc, QPrinter& printer, const std::function<bool(int, int)>& progress) {
    preparePrinter(doc, printer);
    int first = 1, last = doc.pageCount();
    // The range is clamped to the document: with 5 pages and a dialog range of 4–9, pages 4 to 5
    // print; a missing `toPage` means the last page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(doc.pageCount(), printer.toPage() > 0 ? printer.toPage() : last);
    }
    // A document with no pages has last 0, so this also returns false with nothing printed.
    if (first > last) return false;
    if (!printer.outputFileName().isEmpty()) {
        // Printing to a file (the print dialog's option, or a printer aimed at a
        // PDF archive): written beside the file and renamed into place when
        // complete, never over yesterday's file while it is being written.
        writePdf(doc, printer.outputFileName(), first, last, printer.resolution(), printer.pdfVersion(), progress);
        return true;
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("Não foi possível iniciar a impressão."));
    PageRenderer renderer(doc);
    // At 1200 dpi this is 1200 / 25.4 ≈ 47.2 pixels per millimetre.
    const double pxPerMm = printer.resolution() / 25.4;
    // Shifting by the negated top-left of the full page rect makes the renderer's coordinates
    // count from the paper's corner.
    const QPointF origin = -printer.pageLayout().fullRectPixels(printer.resolution()).topLeft();
    for (int i = first; i <= last; ++i) {
        if (i > first) printer.newPage();
        renderer.render(painter, i - 1, pxPerMm, origin);
        if (progress && !progress(i - first + 1, last - first + 1)) {
            printer.abort();  // the spooler drops the job
            throw OutputCancelled{};
        }
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("A impressão não pôde ser concluída."));
    return true;
}

bool printDocument(const Document& doc, QWidget* parent, bool showDialog) {
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(doc, printer);
    // Unlike preparePrinter, this overwrites any document name the new printer carries.
    printer.setDocName(doc.fileBaseName());
    if (showDialog) {
        QPrintDialog dialog(&printer, parent);
        // The maximum is at least 1, so the dialog still accepts a range for an empty document.
        dialog.setMinMax(1, std::max(1, doc.pageCount()));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        if (dialog.exec() != QDialog::Accepted) return false;
    }
    printDocument(doc, printer);
    return true;
}

}  // namespace report
