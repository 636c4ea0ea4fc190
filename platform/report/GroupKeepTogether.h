#pragma once
#include "GroupBreaks.h"
#include "KeepTogether.h"

#include <vector>

namespace report {

// Keep-together for the groups that ask for it. A group is laid out row by
// row between begin() and end(), so its attempt stays open across the
// traversal: when KeepTogether moves it on, the traversal starts the group
// again from its first row, once.
class GroupKeepTogether {
public:
    GroupKeepTogether(LayoutContext& c, Flow& f, Report& r, const GroupBreaks& breaks);

    // Before the header of the group at `level` that begins at `row`: the
    // group's designed height is what KeepTogether knows of it beforehand.
    void begin(int level, int row, int rowCount);
    // After the group's footer: the row to lay the group out again from,
    // on the next frame, when it broke over a frame's end; -1 when it stays.
    int end(int level);

private:
    double estimate(int level, int row, int rowCount) const;

    LayoutContext& c_;
    Flow& f_;
    Report& r_;
    const GroupBreaks& breaks_;
    struct Level {
        int firstRow = 0;   // where the group being laid out began
        int movedRow = -1;  // the first row of the group last moved on
    };
    std::vector<Level> levels_;
    AttemptStack<KeepTogether> open_;  // owned by level
};

}  // namespace report
