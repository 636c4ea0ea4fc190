#include "PdfOutput.h"

#include "PageRenderer.h"
#include "PdfArchive.h"
#include "Report.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace report {

void writePdf(const Document& doc, const QString& fileName, int fromPage, int toPage) {
    QPdfWriter writer(fileName);
    writer.setResolution(1200);
    writer.setTitle(doc.title);
    writer.setCreator(doc.creator.isEmpty() ? QStringLiteral("R08") : doc.creator);
    const QSizeF size = doc.pageSize;
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    writer.setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Millimeter), 
                                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(fileName));
    PageRenderer renderer(doc);
    const double pxPerMm = writer.resolution() / 25.4;
    const int first = std::max(1, fromPage);
    const int last = toPage > 0 ? std::min(toPage, doc.pageCount()) : doc.pageCount();
    for (int i = first; i <= last; ++i) {
        if (i > first) writer.newPage();
        renderer.render(painter, i - 1, pxPerMm);
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(fileName));
    addDocumentInfo(fileName, doc, writer.pdfVersion() == QPagedPaintDevice::PdfVersion_A1b, first);
}

}  // namespace report
