#pragma once
#include "platform/report/Pipeline.h"
#include "platform/report/Report.h"

#include <QString>
#include <memory>

// A small chill-chamber style report over in-memory data, shared by the
// layout, PDF and viewer tests: chambers on new pages, a lot list of 8 cells
// per row, a two-column carcass list with a count per lot, a summary with
// stretching memos and three stacked legends, a signature region and
// "Página N de M" in the page footer.
struct SampleOptions {
    int chambers = 3;
    int lotsPerChamber = 11;
    int rowsPerLot = 7;    // the row count of lot k varies around this
    bool showStatus = true;
    bool showSignatures = true;
    bool showSecondLegend = true;
    bool printDate = true;
};

struct SampleReport {
    explicit SampleReport(const SampleOptions& options = {});

    SampleOptions options;
    std::unique_ptr<report::MemoryPipeline> chambers, carcasses, lots, summary, legendA, legendB, legendC;
    report::Report report{QStringLiteral("ppRel")};

    // Counters of the before-print events, for the tests.
    int reportEvents = 0;
    int headerEvents = 0;
    int detailEvents = 0;
    int carcassListEnds = 0;

    // The unique id printed by each carcass row, and the row count of each lot.
    QStringList rowIds;
    QMap<QString, int> lotRows;  // "C1-L03" -> rows

    static QString rowId(int chamber, int lot, int seq);
    static QString lotHeader(int chamber, int lot);

    // Design positions used by the checks (mm from the paper's corner).
    static constexpr double kMargin = 6.35;
    static constexpr double kHeaderHeight = 20;
    static constexpr double kFooterHeight = 7.938;
    static constexpr double kPageHeight = 210;
    static constexpr double kColumnWidth = 145.325;
};
