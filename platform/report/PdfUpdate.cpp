#include "PdfUpdate.h"

#include <QCryptographicHash>
#include <algorithm>

namespace report {

PdfUpdate::PdfUpdate(const QByteArray& pdf, const PdfXref& xref)
    : base_(pdf.size()), previousXref_(xref.offset), firstFree_(int(xref.offsets.size())) {
    if (!pdf.endsWith('\n')) out_ += '\n';
}

void PdfUpdate::add(int number, const QByteArray& body) {
    written_.emplace_back(number, base_ + out_.size());
    out_ += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
}

QByteArray PdfUpdate::finish(int root, int info, const QByteArray& permanentId) {
    // One subsection per run of consecutive numbers.
    std::sort(written_.begin(), written_.end());
    const qint64 xref = base_ + out_.size();
    out_ += "xref\n";
    for (size_t i = 0; i < written_.size();) {
        size_t j = i + 1;
        while (j < written_.size() && written_[j].first == written_[j - 1].first + 1) ++j;
        out_ += QByteArray::number(written_[i].first) + ' ' + QByteArray::number(qint64(j - i)) + '\n';
        for (size_t k = i; k < j; ++k)
            out_ += QByteArray::number(written_[k].second).rightJustified(10, '0') + " 00000 n \n";
        i = j;
    }
    // The revision's own identifier: new for each update, drawn from what the
    // update says (its date among it) and the file's permanent identifier,
    // so the pages need not be read again.
    QCryptographicHash idHash(QCryptographicHash::Md5);
    idHash.addData(permanentId);
    idHash.addData(out_);
    const QByteArray newId = idHash.result().toHex();
    const int size = std::max(written_.back().first + 1, firstFree_);
    out_ += "trailer\n<<\n/Size " + QByteArray::number(size) + "\n/Root " + QByteArray::number(root) +
            " 0 R\n/Info " + QByteArray::number(info) + " 0 R\n/Prev " + QByteArray::number(previousXref_) +
            "\n/ID [<" + permanentId + "> <" + newId + ">]\n>>\nstartxref\n" + QByteArray::number(xref) +
            "\n%%EOF\n";
    return out_;
}

}  // namespace report
