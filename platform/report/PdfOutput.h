#pragma once
#include "DisplayList.h"

#include <QString>

namespace report {

// Writes the pages to a PDF file with embedded fonts and selectable text.
// Throws ReportError when the file cannot be written.
void writePdf(const Document& doc, const QString& fileName, int fromPage = 1, int toPage = 0);

}  // namespace report
