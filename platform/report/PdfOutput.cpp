#include "PdfOutput.h"

#include "PageRenderer.h"
#include "Report.h"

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

void writePdf(const Document& doc, const QString& fileName, int fromPage, int toPage, int dotsPerInch) {
    // A temporary file beside the target, renamed over it by commit(): a full
    // disk or a failed write leaves whatever stood there before.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw writeError(fileName, file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setResolution(dotsPerInch);
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("R08"));
        const QSizeF size = doc.pageSize;
        const bool landscape = size.width() > size.height();
        const QSizeF portrait = landscape ? size.transposed() : size;
        writer.setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                                         landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer))
            throw writeError(fileName, file.errorString());
        PageRenderer renderer(doc);
        const double pxPerMm = writer.resolution() / 25.4;
        const int first = std::max(1, fromPage);
        const int last = toPage > 0 ? std::min(toPage, doc.pageCount()) : doc.pageCount();
        for (int i = first; i <= last; ++i) {
            if (i > first) writer.newPage();
            renderer.render(painter, i - 1, pxPerMm);
        }
        // The PDF writer ignores what the device answers; QSaveFile keeps the
        // first write error and refuses to commit after it.
        if (!painter.end())
            throw writeError(fileName, file.errorString());
    }
    // commit() does not look at a short write of the last buffered block; an
    // explicit flush() does.
    if (!file.flush() || !file.commit())
        throw writeError(fileName, file.errorString());
}

}  // namespace report
