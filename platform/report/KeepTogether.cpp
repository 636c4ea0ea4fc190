#include "KeepTogether.h"

namespace report {

KeepTogether::KeepTogether(LayoutContext& c, Flow& f, const Plan& plan) : f_(f) {
    if (!plan.movable) return;
    if (plan.knownHeight) {
        if (!f.fitsFresh(*plan.knownHeight)) return;
        f.moveOnUnlessFits(*plan.knownHeight);
    }
    // Begun at the top of a frame, under its headings at most: a fresh frame has no more room.
    if (!f.onlyHeadings()) attempt_.emplace(c, f);
}

bool KeepTogether::movedOn() { return movedOn(attempt_ && attempt_->brokeFrame()); }

bool KeepTogether::movedOn(bool cameApart) {
    if (!attempt_ || !cameApart) {
        commit();
        return false;
    }
    attempt_->rollBack();
    attempt_.reset();
    f_.advance();
    return true;
}

void KeepTogether::commit() {
    if (attempt_) attempt_->commit();
    attempt_.reset();
}

}  // namespace report
