#pragma once
#include "LayoutTransaction.h"

#include <optional>

namespace report {

// The one rule that keeps a block (a group, a sub-report, a band with what
// hangs below its sub-reports) in one frame. The block is laid out
// tentatively where the flow stands; when it came apart over a frame's end,
// although it began below the frame's headings and its height as laid out
// fits a fresh frame, it is taken back, the flow moves on, and the block is
// laid out once more at the top of the next frame, where it stays as it
// falls. A block taller than a frame stays split where it began; each of its
// parts prints once.
class KeepTogether {
public:
    struct Plan {
        // The block's height as known before it is laid out (its designed
        // height): one that fits a fresh frame but not what is left moves on
        // first, which spares laying it out twice. Only a hint: the height as
        // laid out decides.
        std::optional<double> knownHeight;
        // False when moving on could gain nothing: the block is being laid out
        // again after it moved, or begins at its frame's top by its own measure.
        bool movable = true;
    };
    KeepTogether(LayoutContext& c, Flow& f, const Plan& plan);

    // Once the block is laid out: when it came apart (by default, went on to
    // another frame) and moving on may gain room, takes it back and moves the
    // flow on; the caller then lays it out once more, with no attempt around
    // it. Otherwise what was laid out stays. True when it moved on.
    bool movedOn();
    bool movedOn(bool cameApart);
    // What was laid out stays.
    void commit();

private:
    Flow& f_;
    std::optional<LayoutTransaction> attempt_;  // none when moving on could gain nothing
    double laidAtStart_ = 0;
};

}  // namespace report
