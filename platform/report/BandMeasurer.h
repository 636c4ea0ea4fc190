#pragma once
#include "Breaking.h"
#include "Format.h"
#include "TextMeasurer.h"

#include <QDateTime>
#include <unordered_map>
#include <vector>

namespace report {

class Band;
class Element;

// Where an element ends up in its band once what it follows has moved.
struct ElementGeometry {
    double top = 0, bottom = 0;
};
using GeometryMap = std::unordered_map<const Element*, ElementGeometry>;

// Turns elements into blocks of display items, relative to their band's top.
// Measuring places nothing: the flow decides where a block goes.
class BandMeasurer {
public:
    // The items of a set of elements laid out in a band of `designHeight`
    // (growing when `canGrow`). `external` gives the final place of elements
    // laid out elsewhere (sub-reports); `geometry`, when given, receives the
    // final place of each element measured. `bandWidth`, the width of the frame the band
    // is laid into, bounds the room a never-cut text takes beside its box (0: not known).
    Block measure(const std::vector<Element*>& elements, double designHeight, bool canGrow, const FormatSettings& fs,
                  const GeometryMap* external = nullptr, GeometryMap* geometry = nullptr, double bandWidth = 0);
    // Every element of a band.
    Block measureBand(const Band& band, const FormatSettings& fs, double bandWidth = 0);

    TextMeasurer text;
    QDateTime printTime = QDateTime::currentDateTime();
};

}  // namespace report
