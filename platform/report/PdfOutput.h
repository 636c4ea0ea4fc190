#pragma once
#include "DisplayList.h"
#include "OutputProgress.h"

#include <QPagedPaintDevice>
#include <QString>
#include <functional>

namespace report {

// Writes pages `fromPage`..`toPage` (0: the last) to a PDF file with embedded
// fonts and selectable text, at `dotsPerInch`, with the document's information
// and outline (and the PDF/A identification for PdfVersion_A1b). The target is
// what `fileName` names (io::OutputFile): a regular file is written beside
// itself and renamed into place only once complete, so an earlier file at that
// path survives any failure; a device, a pipe or "-" (standard output) is
// written in place; a folder is refused. Returns the number of bytes written,
// all of them handed over; throws ReportError when the file cannot be written.
// `progress`, when given, hears of every page drawn; when it returns false the
// writing stops before anything reaches the target and OutputCancelled is thrown.
qint64 writePdf(const Document& doc, const QString& fileName, int fromPage = 1, int toPage = 0,
                int dotsPerInch = 1200, QPagedPaintDevice::PdfVersion version = QPagedPaintDevice::PdfVersion_1_4,
                const std::function<bool(int page, int total)>& progress = {});

}  // namespace report
