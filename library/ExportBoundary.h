#pragma once
#include "library/StandardError.h"
#include "platform/UserError.h"
#include "platform/ui/SilentAbort.h"

#include <exception>

namespace r08lib {

// Runs the body of an export so that no C++ exception reaches the host: an error
// is shown as the standard error message and kept for R08_LastError; a success
// clears the last error.
template <class Body>
void callExport(Body&& body) noexcept
{
    QString error;
    try {
        body();
        setLastError(QString());
        return;
    } catch (const ui::SilentAbort&) {
        // A silent abort ends the call without a message, as it ends an event.
        setLastError(QString());
        return;
    } catch (const platform::UserError& e) {
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("Erro inesperado na biblioteca R08.");
    }
    try {
        setLastError(error);
        showStandardError(error);
    } catch (...) {
        // Reporting must never become the failure that crosses the boundary.
    }
}

}  // namespace r08lib
