#pragma once
#include "BandMeasurer.h"
#include "PageSequence.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace report {

class Band;
class Flow;
class Report;
class SubReport;
struct LayoutContext;

// A band holding sub-reports: its own elements first, then each sub-report
// flowing over columns and pages below the one it follows, then what sits
// below them on the page where the band ends; last, its frames and rules
// stretched to the band's end.
class CompositeBand {
public:
    CompositeBand(LayoutContext& c, Flow& f, const Report& r, Band& band);
    void print();

private:
    void layOut();
    double firstFrameNeed() const;
    struct Placed {
        int page;
        double top, end;
    };
    void sortElements();
    void placeOwnElements();
    void placeSubReport(SubReport& sub);
    double subReportStart(const SubReport& sub, int& page) const;
    void runSubReport(SubReport& sub, double y);
    void placeBelowSubReports();
    void stretchFrames(double frameEnd);

    LayoutContext& c_;
    Flow& f_;
    const Report& r_;
    Band& band_;
    std::vector<SubReport*> subs_;
    std::vector<Element*> pre_, post_;  // above the sub-reports; following or anchored below them
    Block preBlock_;
    int bandPage_ = 0;
    bool bandAtTop_ = false;
    double bandTop_ = 0, bandFrameBottom_ = 0;
    size_t firstItem_ = 0;
    std::unordered_map<const Element*, Placed> done_;
    double bandEnd_ = 0;
    int endPage_ = 0;
    bool belowAlone_ = false;  // what sits below the sub-reports ended on another frame than the band began
    std::optional<PageSequence::LeaveHook> firstPageLeft_;
};

}  // namespace report
