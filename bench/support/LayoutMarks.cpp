#include "bench/support/LayoutMarks.h"

namespace benchsupport {

LayoutMarks::LayoutMarks(report::Report& report)
    : report_(report), footer_(report.band(report::BandType::PageFooter)), reportHandler_(report.beforePrint)
{
    report.beforePrint = [this] {
        start_ = Clock::now();
        if (reportHandler_) reportHandler_();
    };
    if (!footer_) return;
    footerHandler_ = footer_->beforePrint;
    footer_->beforePrint = [this] {
        if (footerHandler_) footerHandler_();
        lastPage_ = Clock::now();
    };
}

LayoutMarks::~LayoutMarks()
{
    report_.beforePrint = reportHandler_;
    if (footer_) footer_->beforePrint = footerHandler_;
}

}  // namespace benchsupport
