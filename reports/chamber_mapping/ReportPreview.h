#pragma once
class QWidget;

namespace report {
class Report;
}

// Shows the report on screen in a modal preview window owned by `owner`, and
// releases the window afterwards, also when the preview fails.
void previewReport(QWidget* owner, report::Report& rel);
