#pragma once
#include <QString>

// How an error that leaves an export reaches the host: shown as the toolkit's
// standard error message and kept for R08_LastError.
namespace r08lib {

// Shows the error the way the application's standard error handler does: a
// modal error box when the application object has a real display, otherwise
// (offscreen, or R08_UNATTENDED=1 in the host's environment) a line on stderr:
// a box nobody can answer would block the host.
void showStandardError(const QString& message);

// Whether a modal window can be answered: an application object with a real
// display, unless the host set R08_UNATTENDED=1. R08_UNATTENDED=0 declares
// that someone answers even without a display (a test driving the widgets).
bool canShowDialogs();

void setLastError(const QString& message);  // empty after a success
const char* lastErrorUtf8();

}  // namespace r08lib
