#pragma once
// What the preview window's tests share: a small report, the text of a PDF's
// pages, screenshots kept as artefacts, and a hook on the modal window.
#include "platform/report/Pipeline.h"
#include "platform/report/Report.h"

#include <QStringList>
#include <QTemporaryDir>
#include <functional>

class QWidget;
class TCF_Preview7;

// Rows numbered 1..N on portrait A4: a page at page width is taller than the
// screen, so every page scrolls. `delayPerRowMs` makes the layout slow.
struct SmallReport {
    report::MemoryPipeline rows{"ppRows", {"NUMERO", "NOME"}};
    report::Report rel{"ppRel"};
    int delayPerRowMs = 0;

    explicit SmallReport(int count = 150);
};

// The text of each page of a PDF, read by poppler.
QStringList pdfPages(const QString& file);

// Saves a picture of the widget under $R08_ARTEFACTS, when that is set.
void saveArtefact(QWidget* w, const QString& name);

// Runs `body` on the modal preview once it is up and active, then makes sure it
// closes even when a check in `body` failed (polled every 10 ms, 30 s at most). A preview that never comes up is
// closed without running `body` (the caller's own checks then fail).
void whenPreviewIsModal(const std::function<void(TCF_Preview7*)>& body, int tries = 3000);

// Qt's per-user settings kept in a folder of the test's own, emptied by
// clear(): what one preview remembers never leaks into the next test, nor
// into the settings of whoever runs the tests.
class TemporarySettings {
public:
    TemporarySettings();
    void clear();

private:
    QTemporaryDir dir_;
};
