#include "reports/chamber_mapping/ReportPreview.h"

#include "forms/U_Preview7.h"
#include "platform/report/Report.h"

void previewReport(QWidget* owner, report::Report& rel)
{
    rel.setDeviceType(QStringLiteral("Screen"));
    CF_Preview7 = new TCF_Preview7(owner);
    // Released once the current event is over, also when the preview fails.
    struct Release {
        ~Release() { ReleasePreview7(); }
    } release;
    CF_Preview7->Execute(&rel);
}
