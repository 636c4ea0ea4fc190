#pragma once
#include "DisplayList.h"
#include "ElementText.h"

#include <utility>
#include <vector>

namespace report {

// A measured piece of content: items relative to its top-left corner.
struct BlockItem {
    DisplayItem item;
    double top = 0, bottom = 0;  // vertical extent, for breaking
    bool unbreakable = false;    // text lines and pictures are never cut
    // Page-dependent texts are filled in once the page count is known.
    int deferred = -1;           // a SystemVariableType, or -1
    LineBox box{};               // where a deferred text is placed once known
    const Element* source = nullptr;  // the element it was measured from
};

struct Block {
    double height = 0;
    std::vector<BlockItem> items;
    std::vector<std::pair<double, double>> keep;  // vertical ranges not to be cut
};

// The deepest cut at or above `available` that falls in no kept range. Kept
// ranges taller than `limit` (a whole frame) cannot be honoured anywhere and
// are ignored. 0 when the first kept range starts at the top and does not fit.
double chooseCut(const std::vector<std::pair<double, double>>& keep, double available, double limit = -1);

// Splits a block at `cut`: what lies above goes to the head, the rest (moved
// up by `cut`) to the tail; frames and rules that cross the cut are divided.
std::pair<Block, Block> splitBlock(const Block& block, double cut);

// Moves every item of a block by (dx, dy).
void translate(DisplayItem& item, double dx, double dy);

}  // namespace report
