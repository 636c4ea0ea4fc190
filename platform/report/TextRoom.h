#pragma once
#include "ElementText.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace report {

// The horizontal ink of another text element of the band (from, to), or none
// when it prints nothing.
using TextInk = std::function<std::optional<std::pair<double, double>>(const TextElement&)>;

// The box of a never-cut text with the free room beside it: on the side its
// alignment grows into (both sides when centred), up to kInkGap short of the
// nearest other ink of its band that stands level with it (texts as they print,
// the edges of frames, bars, regions, pictures and sub-reports, vertical rules),
// or of the band's edge when nothing stands there. The edges of a frame around
// the box bound it like any other. `bandWidth` 0: the band's width is not known
// and the room ends at the box where nothing else bounds it. An edge inside the
// box narrows its span on that side; the aligned edge of the box stays where it is.
LineBox freeRoom(const TextElement& t, const std::vector<Element*>& band, double bandWidth, const TextInk& inkOf);

}  // namespace report
