#include "KeepTogether.h"

namespace report {

KeepTogether::KeepTogether(LayoutContext& c, Flow& f, const Plan& plan) : f_(f) {
    if (!plan.movable) return;
    if (plan.knownHeight) f.moveOnUnlessFits(*plan.knownHeight);
    // Begun at the top of a frame, under its headings at most: a fresh frame has no more room.
    if (f.onlyHeadings()) return;
    attempt_.emplace(c, f);
    laidAtStart_ = f.laid();
}

bool KeepTogether::movedOn() { return movedOn(attempt_ && attempt_->brokeFrame()); }

// The block's height as laid out, with the headings a fresh frame begins with,
// decides whether it could fit there: one taller than that stays split where it began.
bool KeepTogether::movedOn(bool cameApart) {
    const bool fitsFresh = f_.fitsFresh(f_.laid() - laidAtStart_ + (f_.contentTop() - f_.top()));
    if (!attempt_ || !cameApart || !fitsFresh) {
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
