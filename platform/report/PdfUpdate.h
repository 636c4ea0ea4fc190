#pragma once
#include "PdfObjects.h"

#include <QByteArray>
#include <utility>
#include <vector>

namespace report {

// The bytes an incremental update appends to a PDF: new or replaced objects,
// then their cross-reference section and a trailer that points back at the
// file's own table. The bytes written before stay as they are; readers take
// the last revision. Offsets count from the file's start.
class PdfUpdate {
public:
    PdfUpdate(const QByteArray& pdf, const PdfXref& xref);

    // The first object number the file does not use.
    int firstFreeNumber() const { return firstFree_; }
    void add(int number, const QByteArray& body);

    // The update, closed: its cross-reference section and the trailer naming
    // `root` and `info`, with the file's `permanentId` and a revision
    // identifier of its own. At least one object must have been added.
    QByteArray finish(int root, int info, const QByteArray& permanentId);

private:
    QByteArray out_;
    qint64 base_;
    qint64 previousXref_;
    int firstFree_;
    std::vector<std::pair<int, qint64>> written_;  // object number, offset
};

}  // namespace report
