#pragma once
#include "OutputProgress.h"

#include <QString>
#include <functional>

class QPrinter;

namespace report {

class Report;

// A report laid out and handed to an output in one call; the outputs
// themselves take the laid-out Document (PdfOutput.h, PrinterOutput.h).

// Writes every page to a PDF file (writePdf). Throws ReportError.
void printToPdf(Report& report, const QString& fileName);

// Prints on `printer`, honouring its page range (printDocument). `onPage`
// as for Report::generate(), `written` as for printDocument() (a cancel there
// throws OutputCancelled). True when the writer delivered every page of the
// range (a file renamed into place, or written whole to its device); false
// when the range held no page and nothing was written.
bool printReport(Report& report, QPrinter& printer, const std::function<void(int pagesLaidOut)>& onPage = {},
                 const OutputProgress& written = {});

}  // namespace report
