#include "PdfArchive.h"

#include "ReportError.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <algorithm>

namespace report {

namespace {

[[noreturn]] void refuse(const QString& why) {
    throw ReportError(QStringLiteral("Não foi possível completar as informações do arquivo PDF: %1.").arg(why));
}

// The classic cross-reference table and trailer Qt's writer ends a file with:
// one section from object 0, no earlier update.
struct Xref {
    qint64 offset = 0;
    std::vector<qint64> offsets;  // per object number; -1 for free entries
    QByteArray trailer;
};

Xref readXref(const QByteArray& pdf) {
    Xref x;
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
        if (pos == from) refuse(QStringLiteral("tabela de referências ilegível"));
        return pdf.mid(from, pos - from).toLongLong();
    };
    x.offset = number();
    pos = x.offset;
    if (!pdf.mid(pos, 4).startsWith("xref")) refuse(QStringLiteral("tabela de referências ilegível"));
    pos += 4;
    if (number() != 0) refuse(QStringLiteral("tabela de referências em partes"));
    const qint64 count = number();
    for (qint64 i = 0; i < count; ++i) {
        const qint64 offset = number();
        number();  // generation
        skipBlanks();
        x.offsets.push_back(pos < pdf.size() && pdf[pos] == 'n' ? offset : -1);
        ++pos;
    }
    skipBlanks();
    const qsizetype end = pdf.indexOf("startxref", pos);
    if (!pdf.mid(pos, 7).startsWith("trailer") || end < 0) refuse(QStringLiteral("sem trailer"));
    x.trailer = pdf.mid(pos, end - pos);
    if (x.trailer.contains("/Prev")) refuse(QStringLiteral("o arquivo já foi atualizado"));
    return x;
}

int reference(const QByteArray& dict, const char* key) {
    const QRegularExpression re(QStringLiteral("%1\\s+(\\d+)\\s+0\\s+R").arg(QLatin1String(key)));
    const auto m = re.match(QString::fromLatin1(dict));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The dictionary of an object, without the "<<" ">>" around it.
QByteArray objectDict(const QByteArray& pdf, const Xref& x, int number) {
    if (number <= 0 || size_t(number) >= x.offsets.size() || x.offsets[size_t(number)] < 0)
        refuse(QStringLiteral("objeto %1 ausente").arg(number));
    const qsizetype open = pdf.indexOf("<<", x.offsets[size_t(number)]);
    const qsizetype end = pdf.indexOf("endobj", x.offsets[size_t(number)]);
    const qsizetype close = pdf.lastIndexOf(">>", end);
    if (open < 0 || end < 0 || close < open) refuse(QStringLiteral("objeto %1 ilegível").arg(number));
    return pdf.mid(open + 2, close - open - 2);
}

// A text string any reader takes: UTF-16BE with its byte-order mark, in hex.
QByteArray pdfText(const QString& s) {
    QByteArray utf16("\xFE\xFF", 2);
    for (const QChar c : s) {
        utf16.append(char(c.unicode() >> 8));
        utf16.append(char(c.unicode() & 0xFF));
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

QByteArray xml(const QString& s) { return s.toHtmlEscaped().toUtf8(); }

// XMP saying what the information dictionary says, entry for entry.
QByteArray xmp(const Document& doc, const QString& producer, const QString& date, bool pdfA) {
    QByteArray x;
    x += "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
         "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
         "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
         "<dc:format>application/pdf</dc:format>\n";
    x += "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + xml(doc.title) + "</rdf:li></rdf:Alt></dc:title>\n";
    if (!doc.author.isEmpty())
        x += "<dc:creator><rdf:Seq><rdf:li>" + xml(doc.author) + "</rdf:li></rdf:Seq></dc:creator>\n";
    if (!doc.subject.isEmpty())
        x += "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" + xml(doc.subject) +
             "</rdf:li></rdf:Alt></dc:description>\n";
    x += "</rdf:Description>\n"
         "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n";
    if (!doc.creator.isEmpty()) x += "<xmp:CreatorTool>" + xml(doc.creator) + "</xmp:CreatorTool>\n";
    x += "<xmp:CreateDate>" + date.toLatin1() + "</xmp:CreateDate>\n<xmp:ModifyDate>" + date.toLatin1() +
         "</xmp:ModifyDate>\n<xmp:MetadataDate>" + date.toLatin1() + "</xmp:MetadataDate>\n</rdf:Description>\n"
         "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n<pdf:Producer>" +
         xml(producer) + "</pdf:Producer>\n</rdf:Description>\n";
    if (pdfA)
        x += "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
             "<pdfaid:part>1</pdfaid:part>\n<pdfaid:conformance>B</pdfaid:conformance>\n</rdf:Description>\n";
    x += "</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
    return x;
}

}  // namespace

QByteArray documentInfoUpdate(const QByteArray& pdf, const Document& doc, bool pdfA, int firstPage,
                              const QDateTime& when) {
    const Xref x = readXref(pdf);
    const int root = reference(x.trailer, "/Root");
    const QByteArray catalog = objectDict(pdf, x, root);
    const QByteArray pagesDict = objectDict(pdf, x, reference(catalog, "/Pages"));
    std::vector<int> pages;
    {
        const qsizetype kids = pagesDict.indexOf("/Kids");
        const qsizetype open = pagesDict.indexOf('[', kids), close = pagesDict.indexOf(']', open);
        if (kids < 0 || open < 0 || close < 0) refuse(QStringLiteral("páginas ilegíveis"));
        static const QRegularExpression ref(QStringLiteral("(\\d+)\\s+0\\s+R"));
        for (const auto& m : ref.globalMatch(QString::fromLatin1(pagesDict.mid(open, close - open))))
            pages.push_back(m.captured(1).toInt());
    }

    const QDateTime utc = when.toUTC();
    const QByteArray pdfDate = utc.toString(QStringLiteral("'D:'yyyyMMddHHmmss")).toLatin1() + "+00'00'";
    const QString xmpDate = utc.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + QStringLiteral("+00:00");
    const QString producer = QStringLiteral("Qt %1").arg(QLatin1String(qVersion()));

    // Only the update is built here; offsets count from the file's start.
    QByteArray out;
    if (!pdf.endsWith('\n')) out += '\n';
    const qint64 base = pdf.size();
    const int first = int(x.offsets.size());
    std::vector<std::pair<int, qint64>> written;  // object number, offset
    auto object = [&](int number, const QByteArray& body) {
        written.emplace_back(number, base + out.size());
        out += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    };

    const int info = first, metadata = first + 1, outlines = first + 2;
    QByteArray infoDict = "<<\n/Title " + pdfText(doc.title) + '\n';
    if (!doc.author.isEmpty()) infoDict += "/Author " + pdfText(doc.author) + '\n';
    if (!doc.subject.isEmpty()) infoDict += "/Subject " + pdfText(doc.subject) + '\n';
    if (!doc.creator.isEmpty()) infoDict += "/Creator " + pdfText(doc.creator) + '\n';
    infoDict += "/Producer " + pdfText(producer) + "\n/CreationDate (" + pdfDate + ")\n/ModDate (" + pdfDate + ")\n>>";
    object(info, infoDict);
    const QByteArray meta = xmp(doc, producer, xmpDate, pdfA);
    object(metadata, "<<\n/Type /Metadata\n/Subtype /XML\n/Length " + QByteArray::number(meta.size()) +
                         "\n>>\nstream\n" + meta + "\nendstream");

    // Bookmarks: one level, in the order given, each opening its page where its band begins.
    std::vector<OutlineEntry> entries;
    for (OutlineEntry e : doc.outline) {
        e.page -= std::max(1, firstPage) - 1;
        if (e.page >= 0 && e.page < int(pages.size())) entries.push_back(e);
    }
    const int n = int(entries.size());
    if (n > 0) {
        object(outlines, "<<\n/Type /Outlines\n/First " + QByteArray::number(outlines + 1) + " 0 R\n/Last " +
                             QByteArray::number(outlines + n) + " 0 R\n/Count " + QByteArray::number(n) + "\n>>");
        const double pageHeightPt = doc.pageSize.height() / kMmPerPt;
        for (int i = 0; i < n; ++i) {
            const OutlineEntry& e = entries[size_t(i)];
            QByteArray item = "<<\n/Title " + pdfText(e.title) + "\n/Parent " + QByteArray::number(outlines) + " 0 R\n";
            if (i > 0) item += "/Prev " + QByteArray::number(outlines + i) + " 0 R\n";
            if (i + 1 < n) item += "/Next " + QByteArray::number(outlines + i + 2) + " 0 R\n";
            item += "/Dest [" + QByteArray::number(pages[size_t(e.page)]) + " 0 R /XYZ 0 " +
                    QByteArray::number(pageHeightPt - e.top / kMmPerPt, 'f', 2) + " 0]\n>>";
            object(outlines + 1 + i, item);
        }
    }
    // The catalog again, pointing at the new metadata and outline.
    QString kept = QString::fromLatin1(catalog);
    static const QRegularExpression replaced(
        QStringLiteral("/(Metadata|Outlines)\\s+\\d+\\s+0\\s+R|/PageMode\\s*/\\w+"));
    kept.remove(replaced);
    QByteArray newCatalog = "<<\n" + kept.trimmed().toLatin1() + "\n/Metadata " + QByteArray::number(metadata) + " 0 R\n";
    if (n > 0) newCatalog += "/Outlines " + QByteArray::number(outlines) + " 0 R\n/PageMode /UseOutlines\n";
    object(root, newCatalog + ">>");

    // The update's cross-reference section and trailer.
    std::sort(written.begin(), written.end());
    const qint64 xref = base + out.size();
    out += "xref\n";
    for (size_t i = 0; i < written.size();) {
        size_t j = i + 1;
        while (j < written.size() && written[j].first == written[j - 1].first + 1) ++j;
        out += QByteArray::number(written[i].first) + ' ' + QByteArray::number(qint64(j - i)) + '\n';
        for (size_t k = i; k < j; ++k) out += QByteArray::number(written[k].second).rightJustified(10, '0') + " 00000 n \n";
        i = j;
    }
    static const QRegularExpression idRe(QStringLiteral("/ID\\s*\\[\\s*<([0-9A-Fa-f]+)>"));
    const auto id = idRe.match(QString::fromLatin1(x.trailer));
    const QByteArray firstId = id.hasMatch() ? id.captured(1).toLatin1()
                                             : QCryptographicHash::hash(pdf, QCryptographicHash::Md5).toHex();
    // The revision's own identifier: new for each update, drawn from what the
    // update says (its date among it) and the file's permanent identifier,
    // so the pages need not be read again.
    QCryptographicHash idHash(QCryptographicHash::Md5);
    idHash.addData(firstId);
    idHash.addData(out);
    const QByteArray newId = idHash.result().toHex();
    const int size = std::max(written.back().first + 1, int(x.offsets.size()));
    out += "trailer\n<<\n/Size " + QByteArray::number(size) + "\n/Root " + QByteArray::number(root) +
           " 0 R\n/Info " + QByteArray::number(info) + " 0 R\n/Prev " + QByteArray::number(x.offset) + "\n/ID [<" +
           firstId + "> <" + newId + ">]\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

}  // namespace report
