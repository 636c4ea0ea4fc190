/*
 * Runs poppler's pdftotext with -bbox and turns its XHTML output into pages of positioned words
 * for test assertions. Every coordinate is converted from points to millimetres. readPdf scans the
 * output with one alternation regex, so page and word tags are met in document order and each word
 * joins the latest page. find and joined then search or flatten a page's words.
 */
#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>

namespace {
constexpr double kMmPerPt = 25.4 / 72.0;

QString unescape(QString s) {
    s.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'");
    // &amp; goes last so that an escaped entity such as &amp;lt; ends as the literal text &lt;
    // instead of being decoded twice into <.
    return s.replace("&amp;", "&");
}
}  // namespace

QVector<PdfWord> PdfPage::find(const QString& text) const {
    QVector<PdfWord> out;
    for (const PdfWord& w : words)
        if (w.text == text) out << w;
    return out;
}

QString PdfPage::joined() const {
    QStringList parts;
    for (const PdfWord& w : words) parts << w.text;
    return parts.join(u' ');
}

QVector<PdfPage> readPdf(const QString& file, QString* error) {
    QProcess p;
    p.start("pdftotext", {"-bbox", file, "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        if (error) *error = "pdftotext failed: " + QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    QVector<PdfPage> pages;
    static const QRegularExpression pageRe(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
    static const QRegularExpression wordRe(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    static const QRegularExpression any(pageRe.pattern() + "|" + wordRe.pattern());
    auto it = any.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        // In the joined pattern the page alternative owns groups 1–2 and the word alternative
        // groups 3–7, so a non-empty group 1 marks a page tag; words met before any page are
        // dropped.
        if (!m.captured(1).isEmpty()) {
            pages.push_back({m.captured(1).toDouble() * kMmPerPt, m.captured(2).toDouble() * kMmPerPt, {}});
        } else if (!pages.isEmpty()) {
            pages.back().words.push_back({unescape(m.captured(7)), m.captured(3).toDouble() * kMmPerPt,
                                          m.captured(4).toDouble() * kMmPerPt, m.captured(5).toDouble() * kMmPerPt,
                                          m.captured(6).toDouble() * kMmPerPt});
        }
    }
    return pages;
}
