/*
 * Lays a report out with generate and hands the resulting Document straight to the PDF writer or
 * to a printer.
 */
#include "ReportOutput.h"

#include "PdfOutput.h"
#include "PrinterOutput.h"
#include "Report.h"

namespace report {

void printToPdf(Report& report, const QString& fileName) { writePdf(report.generate(), fileName); }

bool printReport(Report& report, QPrinter& printer, const std::function<void(int)>& onPage,
                 const OutputProgress& written) {
    return printDocument(report.generate(onPage), printer, written);
}

}  // namespace report
