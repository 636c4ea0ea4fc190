#pragma once
#include "Elements.h"
#include "Format.h"

#include <QDateTime>
#include <QString>

namespace report {

class TextMeasurer;

// The text a page-number variable prints on page `page` of `pages`; empty for
// the other variables.
QString systemText(SystemVariableType v, int page, int pages);

// What a text element prints now: a label's caption, a field of its pipeline's
// current row, a running total, a print date. A page-number variable cannot be
// known yet: `deferred` then names it and the text returned is sized like a
// real value; otherwise `deferred` is -1.
QString elementText(const TextElement& t, const FormatSettings& fs, const QDateTime& printTime, int& deferred);

// The box one line of a text element prints in, and what a line too wide for it
// does (see Overflow). A never-cut line may use [spanLeft, spanRight]: its box
// widened into the free room beside it.
struct LineBox {
    double left = 0, width = 0;
    Align align = Align::Left;
    Overflow overflow = Overflow::CutWithMark;
    double spanLeft = 0, spanRight = 0;
    static LineBox of(const TextElement& t);  // the element's own box, no room beside it
    void moveBy(double dx) {
        left += dx;
        spanLeft += dx;
        spanRight += dx;
    }
};

// One line of text placed in its box: where it starts, in which font (a never-cut
// line may take a smaller size of its own), and how much of it prints before
// the cut mark (-1: all of it).
struct PlacedLine {
    QString text;
    double x, width;
    int font;
    int shown = -1;
};
PlacedLine placeLine(TextMeasurer& measurer, int font, const QString& text, const LineBox& box);

// Whether a never-cut text of one line prints whole in its span at some size
// down to kSmallestShrinkPt; when it does not, it wraps in its box instead.
bool fitsOnOneLine(TextMeasurer& measurer, int font, const QString& text, const LineBox& box);

// A free text line cut at `width` with the cut mark: the characters kept.
int cutWithMark(TextMeasurer& measurer, int font, const QString& text, double width);

}  // namespace report
