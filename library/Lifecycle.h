#pragma once
#include <QString>

// Loading, LibExit and unloading of the library.
namespace r08lib {

// Runs while the library is loaded: builds the API field maps, creates
// Global_Library and sets the short date format. Opens no connection, shows no
// window, starts no thread. Errors are kept for R08_LastError, never thrown.
void loadLibrary() noexcept;

// Loading steps 4 and 5 (the lookup dialogs), run once per load as soon as an
// application object exists: at load when the host has one, otherwise from the
// first export that provides it (DBSyncXE).
void ensureLookupDialogs();

// LibExit: the lookup dialogs, then Global_Library. A second call finds nothing.
void releaseLibrary();

// Runs while the library is unloaded: whatever LibExit left, the API field maps,
// and the library's own application object.
void unloadLibrary() noexcept;

// The file the library was loaded from, and its optional settings file beside it.
QString libraryPath();
QString deploymentSettingsFile();

}  // namespace r08lib
