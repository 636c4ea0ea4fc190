#pragma once
#include "Flow.h"

#include <memory>
#include <utility>
#include <vector>

namespace report {

// A layout attempt that can be taken back: keep-together lays a group or a
// sub-report out where it stands and, when it ran over a frame's end, takes it
// back to start it afresh. The state of the layout (pages, every open flow's
// cursor, the running totals) is taken at construction; rollBack() puts it
// back, commit() keeps what was laid out. An attempt still open when it is
// destroyed (an exception ending the layout) is taken back, so nothing half
// laid out stays behind.
class LayoutTransaction {
public:
    // `flow`: the flow the attempt lays into, whose frame breaks it watches.
    LayoutTransaction(LayoutContext& c, const Flow& flow);
    ~LayoutTransaction();
    LayoutTransaction(const LayoutTransaction&) = delete;
    LayoutTransaction& operator=(const LayoutTransaction&) = delete;

    // Content laid out since the attempt began went on to another frame.
    bool brokeFrame() const { return flow_.breaks() != breaks_; }
    void commit();
    void rollBack();

private:
    LayoutContext& c_;
    const Flow& flow_;
    int breaks_;
    PageSequence::Mark pages_;
    PageSequence::Hold held_;  // the pages it may take back are not handed on meanwhile
    std::vector<Flow::Mark> flows_;
    std::vector<double> calcs_;
    bool open_ = true;
};

// Attempts (layout transactions, blocks kept together) opened one inside
// another, each owned by a level, and closed in reverse order; on
// destruction, those still open are taken back innermost first.
template <class Attempt>
class AttemptStack {
public:
    AttemptStack() = default;
    ~AttemptStack() {
        while (!entries_.empty()) entries_.pop_back();
    }
    AttemptStack(const AttemptStack&) = delete;
    AttemptStack& operator=(const AttemptStack&) = delete;

    template <class... Args>
    Attempt& open(int owner, Args&&... args) {
        entries_.push_back({owner, std::make_unique<Attempt>(std::forward<Args>(args)...)});
        return *entries_.back().attempt;
    }
    // The innermost attempt when it belongs to `owner`, else null.
    Attempt* top(int owner) {
        return !entries_.empty() && entries_.back().owner == owner ? entries_.back().attempt.get() : nullptr;
    }
    // The innermost, committed unless taken back.
    void close() {
        entries_.back().attempt->commit();
        entries_.pop_back();
    }

private:
    struct Entry {
        int owner;
        std::unique_ptr<Attempt> attempt;
    };
    std::vector<Entry> entries_;
};

using TransactionStack = AttemptStack<LayoutTransaction>;

}  // namespace report
