#pragma once
#include "platform/report/Report.h"

#include <chrono>
#include <functional>

namespace benchsupport {

// When a report's layout began and ended, read from outside through its own
// events: the root report's before-print handler runs first thing in the
// layout, and the page footer's runs as each page closes, the last page last
// (a report with no page footer has no end mark).
// Each handler the report had still runs; both are given back on destruction.
class LayoutMarks {
public:
    using Clock = std::chrono::steady_clock;

    explicit LayoutMarks(report::Report& report);
    ~LayoutMarks();
    LayoutMarks(const LayoutMarks&) = delete;
    LayoutMarks& operator=(const LayoutMarks&) = delete;

    Clock::time_point start() const { return start_; }       // the last layout's start
    Clock::time_point lastPage() const { return lastPage_; }  // the last page it closed

private:
    report::Report& report_;
    report::Band* footer_;
    std::function<void()> reportHandler_, footerHandler_;
    Clock::time_point start_, lastPage_;
};

}  // namespace benchsupport
