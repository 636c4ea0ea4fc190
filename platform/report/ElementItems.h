#pragma once
#include "BandMeasurer.h"

#include <QStringList>

namespace report {

// Appends the display items of one element, at its final place `g` in the
// band, to `out`. `lines` are a text element's lines already broken to its
// width, `box` the box they print in (widened where a never-cut text takes the
// room beside it); `deferred` marks a page-number variable to fill in later (-1: none).
// Pictures and text lines are added to the block's unbreakable ranges, and so
// is a region that keeps together.
void addElementItems(TextMeasurer& measurer, const Element& e, const ElementGeometry& g, const QStringList& lines,
                     const LineBox& box, int deferred, Block& out);

}  // namespace report
