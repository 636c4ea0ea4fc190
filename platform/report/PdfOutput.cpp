#include "PdfOutput.h"

#include "PageRenderer.h"
#include "PdfArchive.h"
#include "Report.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace report {

namespace {

ReportError writeError(const QString& fileName, const QString& reason) {
    return ReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, reason));
}

}  // namespace

void writePdf(const Document& doc, const QString& fileName, int fromPage, int toPage, int dotsPerInch,
              QPagedPaintDevice::PdfVersion version) {
    // The pages are written to memory first, so the archive's information can
    // be added to the finished bytes before anything reaches the disk.
    QBuffer pages;
    pages.open(QIODevice::WriteOnly);
    const int first = std::max(1, fromPage);
    {
        QPdfWriter writer(&pages);
        writer.setPdfVersion(version);
        writer.setResolution(dotsPerInch);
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
            throw writeError(fileName, QStringLiteral("o PDF não pôde ser iniciado"));
        PageRenderer renderer(doc);
        const double pxPerMm = writer.resolution() / 25.4;
        const int last = toPage > 0 ? std::min(toPage, doc.pageCount()) : doc.pageCount();
        for (int i = first; i <= last; ++i) {
            if (i > first) writer.newPage();
            renderer.render(painter, i - 1, pxPerMm);
        }
        if (!painter.end())
            throw writeError(fileName, QStringLiteral("o PDF não pôde ser concluído"));
    }
    const QByteArray pdf =
        withDocumentInfo(pages.data(), doc, version == QPagedPaintDevice::PdfVersion_A1b, first);

    // A temporary file beside the target, renamed over it by commit(): a full
    // disk or a failed write leaves whatever stood there before. commit() does
    // not look at a short write of the last buffered block; flush() does.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw writeError(fileName, file.errorString());
    if (file.write(pdf) != pdf.size() || !file.flush() || !file.commit())
        throw writeError(fileName, file.errorString());
}

}  // namespace report
