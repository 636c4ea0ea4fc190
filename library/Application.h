#pragma once
class QApplication;

// The toolkit's application object the library's windows live in: the host's
// QApplication when it has one, otherwise one the library creates on first
// need. With no display the library's own falls back to the offscreen platform.
namespace r08lib {

// Makes sure an application object exists; returns the QApplication, or null when
// the host runs a non-widget application object (no library window can open then).
QApplication* ensureApplication();

}  // namespace r08lib
