#pragma once
#include "library/ErroPadrao.h"
#include "platform/UserError.h"
#include "platform/ui/SilentAbort.h"

#include <exception>

namespace r08lib {

// Runs the body of an export so that no C++ exception reaches the host: an error
// is shown as the standard error message and kept for R08_LastError; a success
// clears the last error.
template <class Corpo>
void ChamarExport(Corpo&& corpo) noexcept
{
    QString erro;
    try {
        corpo();
        DefinirUltimoErro(QString());
        return;
    } catch (const ui::SilentAbort&) {
        // A silent abort ends the call without a message, as it ends an event.
        DefinirUltimoErro(QString());
        return;
    } catch (const platform::UserError& e) {
        erro = e.message();
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
    } catch (...) {
        erro = QStringLiteral("Erro inesperado na biblioteca R08.");
    }
    try {
        DefinirUltimoErro(erro);
        MostrarErroPadrao(erro);
    } catch (...) {
        // Reporting must never become the failure that crosses the boundary.
    }
}

}  // namespace r08lib
