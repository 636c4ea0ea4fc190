#pragma once
#include "DisplayList.h"

#include <QRectF>
#include <QString>
#include <vector>

namespace report {

// One place where a searched text stands on a page: the box of the matched
// characters, in millimetres from the paper's corner.
struct TextHit {
    int page = 0;  // 0-based
    QRectF box;
    bool operator==(const TextHit&) const = default;
};

// Every occurrence of `text` in the document's text runs, letter case
// ignored, in reading order: page by page, top to bottom, left to right.
// A text split over two runs (two lines or two cells) is not found.
// Only pages `fromPage` up to `toPage` (excluded; -1: the last) are searched.
std::vector<TextHit> findText(const Document& doc, const QString& text, int fromPage = 0, int toPage = -1);

}  // namespace report
