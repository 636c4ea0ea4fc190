#pragma once
// Temporary seam for the few toolkit services the lookup dialogs use (message
// boxes, the hourglass cursor, the silent abort and the event guard), until the
// shared ui service is available here.
#include <QString>
#include <exception>
#include <utility>

class QWidget;

namespace lookup::uiseam {

// Ends an event handler without any message.
struct SilentAbort {};

void showInformation(QWidget* parent, const QString& text);
void showError(QWidget* parent, const QString& text);

class HourglassCursor {
public:
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};

QString errorText(const std::exception& error);

// Runs an event handler: the silent abort ends it quietly, any other error is
// shown as the standard error message. Nothing escapes to Qt's event loop.
template <class Handler>
void guarded(QWidget* parent, Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const SilentAbort&) {
    } catch (const std::exception& error) {
        showError(parent, errorText(error));
    } catch (...) {
        showError(parent, QStringLiteral("Erro desconhecido."));
    }
}

}  // namespace lookup::uiseam
