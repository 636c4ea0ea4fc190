#include "TextSearch.h"

#include "TextMeasurer.h"

#include <algorithm>

namespace report {

std::vector<TextHit> findText(const Document& doc, const QString& text, int fromPage, int toPage) {
    std::vector<TextHit> hits;
    if (text.isEmpty()) return hits;
    // The measurer knows the document's fonts by the same numbers the runs use.
    TextMeasurer measurer;
    for (const FontSpec& spec : doc.fonts) measurer.fontId(spec);
    const int end = toPage < 0 ? doc.pageCount() : std::min(toPage, doc.pageCount());
    for (int page = std::max(0, fromPage); page < end; ++page) {
        const size_t first = hits.size();
        for (const DisplayItem& item : doc.pages[size_t(page)].items) {
            const auto* run = std::get_if<TextRun>(&item);
            if (!run || run->font < 0 || run->font >= int(doc.fonts.size())) continue;
            for (qsizetype at = run->text.indexOf(text, 0, Qt::CaseInsensitive); at >= 0;
                 at = run->text.indexOf(text, at + text.size(), Qt::CaseInsensitive)) {
                const double left = run->baseline.x() + measurer.width(run->font, run->text.left(at));
                const double width = measurer.width(run->font, run->text.mid(at, text.size()));
                const double top = run->baseline.y() - measurer.ascent(run->font);
                hits.push_back({page, QRectF(left, top, width, measurer.lineHeight(run->font))});
            }
        }
        // Items are stored in the order the bands were placed, not as they are read.
        // Texts of one line may stand a fraction of a millimetre apart.
        auto line = [](const TextHit& h) { return qRound(h.box.top() * 2); };
        std::stable_sort(hits.begin() + qsizetype(first), hits.end(), [&](const TextHit& a, const TextHit& b) {
            if (line(a) != line(b)) return line(a) < line(b);
            return a.box.left() < b.box.left();
        });
    }
    return hits;
}

}  // namespace report
