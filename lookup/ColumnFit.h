#pragma once
#include <vector>

namespace lookup {

// What a grid column needs: the width its content and header take, and the
// least it may be given (its header, or a width the layout sets as minimum).
struct ColumnNeed {
    int content = 0;
    int minimum = 0;
};

// Widths for the columns within `available` pixels. Columns that fit are
// given their content and share the room left over in proportion to it, so
// the grid fills its width with no column far wider than what it shows.
// Columns that do not fit give up width from the widest down, never below
// their minimum; what still does not fit scrolls sideways.
std::vector<int> fitColumns(const std::vector<ColumnNeed>& needs, int available);

}  // namespace lookup
