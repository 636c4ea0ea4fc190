#pragma once
#include "GroupBreaks.h"
#include "GroupKeepTogether.h"
#include "RunningTotals.h"

#include <optional>

namespace report {

class Band;
class Flow;
class Report;
struct Block;
struct LayoutContext;

// Traverses one report (the root or a sub-report) over its pipeline into a
// flow: title, then for each row the headers of the groups it begins, the
// detail band and the footers of the groups it ends, then the summary. Column
// headers and footers print on each frame the flow begins and ends.
class ReportRunner {
public:
    ReportRunner(LayoutContext& c, Report& r, Flow& f);
    void run();

    // Measures and places one band (its handler first), or lays a band holding
    // sub-reports out over frames.
    void printBand(Band& band);
    // The same once the band's handler has run.
    void placeBand(Band& band);

private:
    auto takeOverFrameCalls();
    void setUpFrameBands();
    void printTitle();
    void keepTitleWithFirstRow(const Block& title);
    void traverseRows();
    int rowCount() const;
    void openGroups(int row, int level);
    void printGroupHeader(Band& header);
    void printDetail(int footerLevel);
    int closeGroups(int footerLevel, int& restartLevel);
    void printClosingBands();
    void reprintOpenHeaders();
    void repeatTitle();
    Block measureBand(Band& band);
    std::optional<Block> measureAfterHandler(Band& band);
    void placeMeasured(Band& band, const Block& block);

    LayoutContext& c_;
    Report& r_;
    Flow& f_;
    RunningTotals totals_;
    GroupBreaks breaks_;
    GroupKeepTogether keep_;
    int openLevel_ = -1;    // groups 0..openLevel_ have printed their header and not yet their footer
    int headersPage_ = -1;  // page where those headers last printed
    bool reprinting_ = false;
    bool framing_ = false;  // the headings of a new frame are being placed
    bool titlePrinted_ = false;  // a title that repeats prints again on further frames once it has printed
};

}  // namespace report
