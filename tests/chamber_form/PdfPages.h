#pragma once
#include <QString>
#include <QStringList>

namespace chamberform {

// The text of a PDF file page by page, with the layout kept (pdftotext
// -layout); empty when the file cannot be read.
QStringList pdfPages(const QString& path);

}  // namespace chamberform
