#pragma once
#include "Flow.h"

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
    bool brokeFrame() const { return flow_.s.breaks != breaks_; }
    void commit();
    void rollBack();

private:
    LayoutContext& c_;
    const Flow& flow_;
    int breaks_;
    PageSequence::Mark pages_;
    PageSequence::Hold held_;  // the pages it may take back are not handed on meanwhile
    std::vector<FlowState> flows_;
    std::vector<double> calcs_;
    bool open_ = true;
};

// Attempts opened one inside another and closed in reverse order; on
// destruction, those still open are taken back innermost first.
class TransactionStack {
public:
    TransactionStack() = default;
    ~TransactionStack();
    TransactionStack(const TransactionStack&) = delete;
    TransactionStack& operator=(const TransactionStack&) = delete;

    LayoutTransaction& open(LayoutContext& c, const Flow& flow, int owner);
    // The innermost attempt when it belongs to `owner`, else null.
    LayoutTransaction* top(int owner);
    void close();  // the innermost, committed unless taken back

private:
    struct Entry {
        int owner;
        std::unique_ptr<LayoutTransaction> tx;
    };
    std::vector<Entry> entries_;
};

}  // namespace report
