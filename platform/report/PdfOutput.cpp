#include "PdfOutput.h"

#include "PageRenderer.h"
#include "PdfArchive.h"
#include "ReportError.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

#include "platform/io/OutputFile.h"

namespace report {

namespace {

ReportError writeError(const QString& fileName, const QString& reason) {
    return ReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, reason));
}

// In pieces, so a long file never sits whole in memory.
bool copyTo(QIODevice& from, QIODevice& to) {
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = from.read(piece.data(), piece.size());
        if (n < 0) return false;
        if (n == 0) return true;
        if (to.write(piece.constData(), n) != n) return false;
    }
}

}  // namespace

qint64 writePdf(const Document& doc, const QString& fileName, int fromPage, int toPage, int dotsPerInch,
                QPagedPaintDevice::PdfVersion version, const std::function<bool(int, int)>& progress) {
    // The target is opened first, so a folder that is not there (or a folder
    // named as the file) fails before the pages are drawn. A regular file is
    // replaced by commit() only when the new one is complete; a device, pipe or
    // standard output receives the finished file in one pass.
    io::OutputFile target(fileName);
    if (!target.open())
        throw writeError(fileName, target.errorString());
    QIODevice& file = target.device();

    // The pages go to a scratch file, not memory: a long map would otherwise
    // sit whole in memory, twice, beside its laid-out pages. The archive's
    // information is appended once the writer has finished.
    QTemporaryFile pages;
    if (!pages.open())
        throw writeError(fileName, pages.errorString());
    const int first = std::max(1, fromPage);
    {
        QPdfWriter writer(&pages);
        writer.setPdfVersion(version);
        writer.setResolution(dotsPerInch);
        writer.setTitle(doc.title);
        writer.setCreator(doc.creator);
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
            if (progress && !progress(i - first + 1, last - first + 1)) throw OutputCancelled{};
        }
        if (!painter.end())
            throw writeError(fileName, QStringLiteral("o PDF não pôde ser concluído"));
    }
    // The writer does not report a failed write: the scratch file does.
    if (!pages.flush() || pages.error() != QFileDevice::NoError)
        throw writeError(fileName, pages.errorString());
    const qint64 size = pages.size();
    const uchar* mapped = size > 0 ? pages.map(0, size) : nullptr;
    if (!mapped)
        throw writeError(fileName, pages.errorString());
    // Reading the update's few objects through the map touches only their pages.
    const QByteArray update = documentInfoUpdate(
        QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size), doc,
        version == QPagedPaintDevice::PdfVersion_A1b, first);
    if (!pages.seek(0) || !copyTo(pages, file) || file.write(update) != update.size())
        throw writeError(fileName, file.errorString());
    if (!target.commit())
        throw writeError(fileName, target.errorString());
    return size + update.size();
}

}  // namespace report
