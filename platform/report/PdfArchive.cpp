/*
 * Builds the bytes of an incremental update that adds author, subject and bookmarks to a PDF Qt's
 * writer produced. The entry point first reads the original's cross-reference table, catalog and
 * page list. It then gives new objects consecutive numbers from PdfUpdate's first free number: the
 * information dictionary, the metadata stream, then the outline root and its items. The catalog is
 * re-added under its old number, so the newer revision's catalog takes over.
 */
#include "PdfArchive.h"

#include "PdfMetadata.h"
#include "PdfObjects.h"
#include "PdfUpdate.h"

#include <QRegularExpression>
#include <algorithm>

namespace report {

namespace {

// The outline entries on pages the file holds, renumbered from its first page.
std::vector<OutlineEntry> entriesInFile(const Document& doc, int firstPage, int pagesInFile) {
    std::vector<OutlineEntry> entries;
    for (OutlineEntry e : doc.outline) {
        // Outline pages are 0-based document pages, and subtracting firstPage - 1 makes them
        // indexes into this file's pages. With firstPage 3 and a 4-page file, an entry on page 4
        // becomes 2 and is kept; one on page 1 becomes -1 and is dropped.
        e.page -= std::max(1, firstPage) - 1;
        if (e.page >= 0 && e.page < pagesInFile) entries.push_back(e);
    }
    return entries;
}

// Bookmarks: one level, in the order given, each opening its page where its
// band begins. The outline root is object `outlines`, its items follow it.
void addOutline(PdfUpdate& update, int outlines, const std::vector<OutlineEntry>& entries,
                const std::vector<int>& pages, double pageHeightMm) {
    // Items take object numbers outlines+1 to outlines+n. So item i is outlines+1+i, its /Prev is
    // outlines+i and its /Next is outlines+i+2, with no lookups.
    const int n = int(entries.size());
    update.add(outlines, "<<\n/Type /Outlines\n/First " + QByteArray::number(outlines + 1) + " 0 R\n/Last " +
                             QByteArray::number(outlines + n) + " 0 R\n/Count " + QByteArray::number(n) + "\n>>");
    // PDF measures y from the bottom of the page in points, while the entry's top is in
    // millimetres from the top. The destination's y is therefore the page height less the top,
    // both converted by kMmPerPt.
    const double pageHeightPt = pageHeightMm / kMmPerPt;
    for (int i = 0; i < n; ++i) {
        const OutlineEntry& e = entries[size_t(i)];
        QByteArray item = "<<\n/Title " + pdfText(e.title) + "\n/Parent " + QByteArray::number(outlines) + " 0 R\n";
        if (i > 0) item += "/Prev " + QByteArray::number(outlines + i) + " 0 R\n";
        if (i + 1 < n) item += "/Next " + QByteArray::number(outlines + i + 2) + " 0 R\n";
        item += "/Dest [" + QByteArray::number(pages[size_t(e.page)]) + " 0 R /XYZ 0 " +
                QByteArray::number(pageHeightPt - e.top / kMmPerPt, 'f', 2) + " 0]\n>>";
        update.add(outlines + 1 + i, item);
    }
}

// The catalog again, pointing at the new metadata and, when there is one, the outline.
QByteArray catalogWith(const QByteArray& catalog, int metadata, int outlines) {
    QString kept = QString::fromLatin1(catalog);
    // Existing /Metadata, /Outlines and /PageMode entries are cut out before the new ones are
    // appended, so the dictionary never holds a key twice. The Latin-1 round trip carries every
    // byte through unchanged.
    static const QRegularExpression replaced(
        QStringLiteral("/(Metadata|Outlines)\\s+\\d+\\s+0\\s+R|/PageMode\\s*/\\w+"));
    kept.remove(replaced);
    QByteArray dict = "<<\n" + kept.trimmed().toLatin1() + "\n/Metadata " + QByteArray::number(metadata) + " 0 R\n";
    // An outlines value of 0 means there is no outline, so neither /Outlines nor /PageMode is
    // written.
    if (outlines > 0) dict += "/Outlines " + QByteArray::number(outlines) + " 0 R\n/PageMode /UseOutlines\n";
    return dict + ">>";
}

}  // namespace

QByteArray documentInfoUpdate(const QByteArray& pdf, const Document& doc, bool pdfA, int firstPage,
                              const QDateTime& when) {
    // Everything is read from the original revision before PdfUpdate starts collecting new
    // objects.
    const PdfXref xref = readXref(pdf);
    const int root = referenceIn(xref.trailer, "/Root");
    const QByteArray catalog = objectDictionary(pdf, xref, root);
    const std::vector<int> pages = pageObjects(pdf, xref, catalog);
    const QString producer = QStringLiteral("Qt %1").arg(QLatin1String(qVersion()));

    PdfUpdate update(pdf, xref);
    const int info = update.firstFreeNumber(), metadata = info + 1, outlines = info + 2;
    update.add(info, infoDictionary(doc, producer, when));
    const QByteArray meta = xmpPacket(doc, producer, when, pdfA);
    update.add(metadata, "<<\n/Type /Metadata\n/Subtype /XML\n/Length " + QByteArray::number(meta.size()) +
                             "\n>>\nstream\n" + meta + "\nendstream");
    const std::vector<OutlineEntry> entries = entriesInFile(doc, firstPage, int(pages.size()));
    if (!entries.empty()) addOutline(update, outlines, entries, pages, doc.pageSize.height());
    // Passing 0 when no entry falls in this file keeps the catalog from pointing at outline
    // objects that were never added.
    update.add(root, catalogWith(catalog, metadata, entries.empty() ? 0 : outlines));
    return update.finish(root, info, permanentId(pdf, xref));
}

}  // namespace report
