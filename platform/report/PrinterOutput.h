#pragma once
#include "DisplayList.h"
#include "OutputProgress.h"

#include <functional>

class QPrinter;
class QWidget;

namespace report {

// Prints the pages on a printer, honouring its page range and copies; a
// printer with an output file name writes that file (writePdf). Returns false
// when the range holds no page (nothing printed); throws ReportError on failure.
// `progress` as for writePdf(): a cancel aborts the job (or leaves no file)
// and throws OutputCancelled.
bool printDocument(const Document& doc, QPrinter& printer,
                   const std::function<bool(int page, int total)>& progress = {});

// Asks for printer and page range (unless `showDialog` is false) and prints.
// Returns false when the user cancels.
bool printDocument(const Document& doc, QWidget* parent, bool showDialog = true);

// Sets paper, orientation and margins of a printer to the document's page.
void preparePrinter(const Document& doc, QPrinter& printer);

}  // namespace report
