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

// One line of text in its box: where it starts and what of it prints.
struct PlacedLine {
    QString text;
    double x, width;
};
PlacedLine placeLine(TextMeasurer& measurer, int font, const QString& text, double left, double width, Align align);

}  // namespace report
