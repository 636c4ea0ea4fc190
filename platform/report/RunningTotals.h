#pragma once
#include <memory>
#include <vector>

namespace report {

class DBCalc;
class Element;
class Group;
class Report;
struct LayoutContext;

// The running totals (DBCalc) of one report's bands: zeroed when the report
// begins and when their group begins again, added to on each row. They join
// the layout's shared list while the report is traversed, so that an attempt
// taken back restores their values too.
class RunningTotals {
public:
    RunningTotals(LayoutContext& c, const Report& r);
    ~RunningTotals();
    RunningTotals(const RunningTotals&) = delete;
    RunningTotals& operator=(const RunningTotals&) = delete;

    void reset(const Group* group);
    void accumulate();

    static std::vector<double> values(const std::vector<DBCalc*>& calcs);
    static void restore(const std::vector<DBCalc*>& calcs, const std::vector<double>& values);

private:
    void collect(const std::vector<std::unique_ptr<Element>>& elements);

    LayoutContext& c_;
    const Report& r_;
    std::vector<DBCalc*> calcs_;
};

}  // namespace report
