#pragma once
#include "DisplayList.h"

#include <QString>

namespace report {

// Writes pages `fromPage`..`toPage` (0: the last) to a PDF file with embedded
// fonts and selectable text, at `dotsPerInch`. The file is written beside its
// target and renamed into place only once complete, so an earlier file at that
// path survives any failure. Throws ReportError when the file cannot be written.
void writePdf(const Document& doc, const QString& fileName, int fromPage = 1, int toPage = 0,
              int dotsPerInch = 1200);

}  // namespace report
