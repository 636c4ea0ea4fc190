#pragma once
#include <QByteArray>
#include <vector>

namespace report {

// Reading the objects of a PDF file as Qt's writer ends it: one classic
// cross-reference table from object 0, a trailer, no earlier update. Anything
// else is refused with ReportError, never guessed at.
struct PdfXref {
    qint64 offset = 0;            // where the table starts
    std::vector<qint64> offsets;  // per object number; -1 for free entries
    QByteArray trailer;
};

PdfXref readXref(const QByteArray& pdf);

// The object number `key` (say "/Root") refers to in `dict`, or -1.
int referenceIn(const QByteArray& dict, const char* key);

// The dictionary of an object, without the "<<" ">>" around it.
QByteArray objectDictionary(const QByteArray& pdf, const PdfXref& xref, int number);

// The page objects of the page tree's /Kids, in order.
std::vector<int> pageObjects(const QByteArray& pdf, const PdfXref& xref, const QByteArray& catalog);

// The first half of the trailer's /ID, or an identifier drawn from the file's
// bytes when the trailer has none.
QByteArray permanentId(const QByteArray& pdf, const PdfXref& xref);

}  // namespace report
