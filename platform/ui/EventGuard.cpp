#include "platform/ui/EventGuard.h"

#include "platform/UserError.h"
#include "platform/ui/MessageBox.h"

namespace ui {

void showException(const std::exception& error) noexcept
{
    try {
        if (const auto* e = dynamic_cast<const platform::UserError*>(&error))
            showError(e->message());
        else
            showError(QString::fromUtf8(error.what()));
    } catch (...) {
        // Showing the message failed as well; there is nobody left to tell.
    }
}

void showUnknownException() noexcept
{
    try {
        showError(QStringLiteral("Erro desconhecido."));
    } catch (...) {
    }
}

}  // namespace ui
