/*
 * Reads just enough of a single-revision PDF to update it: the cross-reference table and trailer,
 * references inside a dictionary, an object's dictionary text, the page list and a file
 * identifier. readXref must run first, because the other functions locate objects through its
 * offsets table, which is indexed by object number. Any structure other than what these parsers
 * expect raises ReportError with a Portuguese reason.
 */
#include "PdfObjects.h"

#include "ReportError.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace report {

namespace {

[[noreturn]] void refuse(const QString& why) {
    // Every refusal shares this prefix; only the reason after the colon differs.
    throw ReportError(QStringLiteral("Não foi possível completar as informações do arquivo PDF: %1.").arg(why));
}

}  // namespace

PdfXref readXref(const QByteArray& pdf) {
    PdfXref x;
    // The last startxref is the one naming the newest table. Adding 9 skips the keyword itself.
    const qsizetype start = pdf.lastIndexOf("startxref");
    if (start < 0) refuse(QStringLiteral("sem tabela de referências"));
    qsizetype pos = start + 9;
    auto skipBlanks = [&] {
        while (pos < pdf.size() && QChar::isSpace(uchar(pdf[pos]))) ++pos;
    };
    auto number = [&] {
        skipBlanks();
        const qsizetype from = pos;
        while (pos < pdf.size() && pdf[pos] >= '0' && pdf[pos] <= '9') ++pos;
        // An empty digit run means the table is not where startxref pointed, or its text is
        // malformed.
        if (pos == from) refuse(QStringLiteral("tabela de referências ilegível"));
        return pdf.mid(from, pos - from).toLongLong();
    };
    x.offset = number();
    pos = x.offset;
    if (!pdf.mid(pos, 4).startsWith("xref")) refuse(QStringLiteral("tabela de referências ilegível"));
    pos += 4;
    // Requiring the first subsection to start at 0 keeps offsets indexed directly by object
    // number.
    if (number() != 0) refuse(QStringLiteral("tabela de referências em partes"));
    const qint64 count = number();
    for (qint64 i = 0; i < count; ++i) {
        const qint64 offset = number();
        number();  // generation
        skipBlanks();
        // Each entry is an offset, a generation, then 'n' for in use or 'f' for free. Only in-use
        // entries keep their offset, and ++pos steps past that letter.
        x.offsets.push_back(pos < pdf.size() && pdf[pos] == 'n' ? offset : -1);
        ++pos;
    }
    skipBlanks();
    const qsizetype end = pdf.indexOf("startxref", pos);
    if (!pdf.mid(pos, 7).startsWith("trailer") || end < 0) refuse(QStringLiteral("sem trailer"));
    x.trailer = pdf.mid(pos, end - pos);
    // /Prev marks an earlier incremental update, whose objects would be missing from this one
    // table.
    if (x.trailer.contains("/Prev")) refuse(QStringLiteral("o arquivo já foi atualizado"));
    return x;
}

int referenceIn(const QByteArray& dict, const char* key) {
    // The key is pasted into the pattern unescaped, so it must hold no regex metacharacters. Only
    // generation-0 references match, and the first match wins.
    const QRegularExpression re(QStringLiteral("%1\\s+(\\d+)\\s+0\\s+R").arg(QLatin1String(key)));
    const auto m = re.match(QString::fromLatin1(dict));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QByteArray objectDictionary(const QByteArray& pdf, const PdfXref& x, int number) {
    if (number <= 0 || size_t(number) >= x.offsets.size() || x.offsets[size_t(number)] < 0)
        refuse(QStringLiteral("objeto %1 ausente").arg(number));
    // The dictionary runs from the first << after the object's offset to the last >> before its
    // endobj, so nested dictionaries stay inside the result.
    const qsizetype open = pdf.indexOf("<<", x.offsets[size_t(number)]);
    const qsizetype end = pdf.indexOf("endobj", x.offsets[size_t(number)]);
    const qsizetype close = pdf.lastIndexOf(">>", end);
    if (open < 0 || end < 0 || close < open) refuse(QStringLiteral("objeto %1 ilegível").arg(number));
    return pdf.mid(open + 2, close - open - 2);
}

std::vector<int> pageObjects(const QByteArray& pdf, const PdfXref& xref, const QByteArray& catalog) {
    const QByteArray pagesDict = objectDictionary(pdf, xref, referenceIn(catalog, "/Pages"));
    const qsizetype kids = pagesDict.indexOf("/Kids");
    // Only the /Kids array of the page tree node the catalog names is read. Every N 0 R between
    // its brackets is taken, in order.
    const qsizetype open = pagesDict.indexOf('[', kids), close = pagesDict.indexOf(']', open);
    if (kids < 0 || open < 0 || close < 0) refuse(QStringLiteral("páginas ilegíveis"));
    static const QRegularExpression ref(QStringLiteral("(\\d+)\\s+0\\s+R"));
    std::vector<int> pages;
    for (const auto& m : ref.globalMatch(QString::fromLatin1(pagesDict.mid(open, close - open))))
        pages.push_back(m.captured(1).toInt());
    return pages;
}

QByteArray permanentId(const QByteArray& pdf, const PdfXref& xref) {
    static const QRegularExpression idRe(QStringLiteral("/ID\\s*\\[\\s*<([0-9A-Fa-f]+)>"));
    const auto id = idRe.match(QString::fromLatin1(xref.trailer));
    // Without an /ID, the hex of the MD5 of the whole file stands in, which is 32 hex digits.
    return id.hasMatch() ? id.captured(1).toLatin1() : QCryptographicHash::hash(pdf, QCryptographicHash::Md5).toHex();
}

}  // namespace report
