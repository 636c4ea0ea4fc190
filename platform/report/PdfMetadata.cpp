/*
 * Renders the document's title, author, subject and creator, the producer and one instant twice
 * over. The first form is an information dictionary of UTF-16BE hex strings; the second is an XMP
 * packet of escaped UTF-8, optionally carrying the PDF/A identification. Both forms apply the same
 * rule for which fields appear.
 */
#include "PdfMetadata.h"

namespace report {

namespace {

// toHtmlEscaped replaces <, >, & and the double quote, so user text cannot break the packet's XML
// structure.
QByteArray xml(const QString& s) { return s.toHtmlEscaped().toUtf8(); }

}  // namespace

QByteArray pdfText(const QString& s) {
    QByteArray utf16("\xFE\xFF", 2);
    // Each UTF-16 code unit goes out high byte first. A character outside the BMP arrives as two
    // surrogate QChars and is written as two units. For example, "é" becomes <FEFF00E9>.
    for (const QChar c : s) {
        utf16.append(char(c.unicode() >> 8));
        utf16.append(char(c.unicode() & 0xFF));
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

QByteArray infoDictionary(const Document& doc, const QString& producer, const QDateTime& when) {
    // The literal D: is quoted inside the format. The time is converted to UTC first, so the
    // offset is always +00'00'.
    const QByteArray date = when.toUTC().toString(QStringLiteral("'D:'yyyyMMddHHmmss")).toLatin1() + "+00'00'";
    // The title is written even when it is empty; author, subject and creator only when they are
    // set.
    QByteArray dict = "<<\n/Title " + pdfText(doc.title) + '\n';
    if (!doc.author.isEmpty()) dict += "/Author " + pdfText(doc.author) + '\n';
    if (!doc.subject.isEmpty()) dict += "/Subject " + pdfText(doc.subject) + '\n';
    if (!doc.creator.isEmpty()) dict += "/Creator " + pdfText(doc.creator) + '\n';
    dict += "/Producer " + pdfText(producer) + "\n/CreationDate (" + date + ")\n/ModDate (" + date + ")\n>>";
    return dict;
}

QByteArray xmpPacket(const Document& doc, const QString& producer, const QDateTime& when, bool pdfA) {
    // XMP takes an ISO 8601 date with an explicit offset; this is the same UTC instant the
    // dictionary holds.
    const QByteArray date =
        (when.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + QStringLiteral("+00:00")).toLatin1();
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
    // The creator tool lives in the xmp namespace, unlike the dc properties above, which is why a
    // second rdf:Description is opened.
    if (!doc.creator.isEmpty()) x += "<xmp:CreatorTool>" + xml(doc.creator) + "</xmp:CreatorTool>\n";
    x += "<xmp:CreateDate>" + date + "</xmp:CreateDate>\n<xmp:ModifyDate>" + date +
         "</xmp:ModifyDate>\n<xmp:MetadataDate>" + date + "</xmp:MetadataDate>\n</rdf:Description>\n"
         "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n<pdf:Producer>" +
         xml(producer) + "</pdf:Producer>\n</rdf:Description>\n";
    // The identification gets its own rdf:Description, as the xmp and pdf schemas do, so each
    // schema's properties stay under their own namespace prefix.
    if (pdfA)
        x += "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
             "<pdfaid:part>1</pdfaid:part>\n<pdfaid:conformance>B</pdfaid:conformance>\n</rdf:Description>\n";
    x += "</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
    return x;
}

}  // namespace report
