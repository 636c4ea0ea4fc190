#include "reports/chamber_mapping/ReportPreview.h"

#include "platform/report/Report.h"

void previewReport(QWidget* owner, report::Report& rel)
{
    rel.setDeviceType(QStringLiteral("Screen"));
    rel.print(owner);
}
