#pragma once
#include "DisplayList.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace report {

// What Qt's PDF writer cannot set itself (author, subject, bookmarks), added to
// a PDF it wrote as an incremental update: a new document information
// dictionary, an XMP metadata stream that says the same (with the PDF/A
// identification when `pdfA`), an outline with one entry per
// `Document::outline` item and a catalog that points at them. The bytes
// written before stay as they are; readers take the last revision.
// `firstPage` (1-based) is the document's page the file starts with; entries on
// pages the file does not hold are left out.
// Throws ReportError when the file is not one our writer produced.
// Gives only the bytes to append to `pdf`.
QByteArray documentInfoUpdate(const QByteArray& pdf, const Document& doc, bool pdfA, int firstPage = 1,
                              const QDateTime& when = QDateTime::currentDateTimeUtc());

}  // namespace report
