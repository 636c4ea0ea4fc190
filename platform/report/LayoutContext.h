#pragma once
#include "BandMeasurer.h"
#include "PageSequence.h"

#include <vector>

namespace report {

class DBCalc;
class Flow;

// What the parts of one layout share: the measurer, the pages laid out so far,
// the flows open (the root's page body, then each sub-report's columns inside
// it) and the running totals of the reports being traversed.
struct LayoutContext {
    LayoutContext(Report& root, const PageProgress& onPage, const PagesSettled& onSettled = {})
        : pages(root, measurer, onPage, onSettled) {}
    LayoutContext(const LayoutContext&) = delete;
    LayoutContext& operator=(const LayoutContext&) = delete;

    BandMeasurer measurer;
    PageSequence pages;
    std::vector<Flow*> flows;   // outermost first; each registers itself while it lives
    std::vector<DBCalc*> calcs;
};

}  // namespace report
