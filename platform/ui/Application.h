#pragma once
#include <QByteArray>

class QApplication;

namespace ui {

// The platform list to hand Qt ("-platform"): the one the environment asks for,
// else the desktop's; offscreen always last, so a display that cannot be opened
// falls back to it instead of ending the process.
QByteArray platformList();

// The application object that owns every window of the library. When the host
// already runs a QApplication it is used as it is; otherwise one is created
// here. Creating one never aborts the host: without a display (no DISPLAY or
// WAYLAND_DISPLAY, or one that cannot be opened) it runs on Qt's offscreen
// platform. Throws ui::Error when the host runs a non-GUI QCoreApplication.
// `programName` is what a created object takes as its program's name.
QApplication* application(const QByteArray& programName = QByteArrayLiteral("plugin"));

// True when application() created the object (and releaseApplication() will destroy it).
bool ownsApplication();

// Destroys the application object created here, if any; the host's is left alone.
void releaseApplication();

}  // namespace ui
