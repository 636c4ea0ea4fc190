#include "LayoutEngine.h"

#include "Flow.h"
#include "LayoutContext.h"
#include "Report.h"
#include "ReportRunner.h"

namespace report {

// The root report's handler may still change the page setup and the document
// information: both are read after it.
Document layoutReport(Report& report, const PageProgress& onPage, const PagesSettled& onSettled) {
    if (report.beforePrint) report.beforePrint();
    LayoutContext layout(report, onPage, onSettled);
    layout.pages.newPage();
    {
        PageFlow flow(layout, report);
        ReportRunner(layout, report, flow).run();
    }
    return layout.pages.finish();
}

}  // namespace report
