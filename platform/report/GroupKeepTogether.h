#pragma once
#include "GroupBreaks.h"
#include "LayoutTransaction.h"

#include <vector>

namespace report {

// Keeps a group that asks for it in one frame: laid out where it stands, and,
// when it runs over the frame's end although it would fit a fresh one, taken
// back and begun again at the top of the next frame (once).
class GroupKeepTogether {
public:
    GroupKeepTogether(LayoutContext& c, Flow& f, Report& r, const GroupBreaks& breaks);

    // Before the header of the group at `level` that begins at `row`. When
    // the group, at its designed heights, fits a fresh frame but not what is
    // left, it moves on first: that spares laying it out twice.
    void begin(int level, int row, int rowCount);
    // After the group's footer: the row to lay the group out again from,
    // on the next frame, when it broke over a frame's end; -1 when it stays.
    int end(int level);

private:
    struct Attempt {
        int row = 0;
        bool startedAtTop = false;
        bool retried = false;
        bool fits = true;  // by its designed height, the group fits a whole frame
        int retriedRow = -1;
    };
    double estimate(int level, int row, int rowCount) const;

    LayoutContext& c_;
    Flow& f_;
    Report& r_;
    const GroupBreaks& breaks_;
    std::vector<Attempt> attempts_;  // by level
    TransactionStack open_;          // owned by level
};

}  // namespace report
