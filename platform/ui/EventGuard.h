#pragma once
#include "platform/ui/SilentAbort.h"

#include <concepts>
#include <exception>
#include <utility>

namespace ui {

// Shows an event's error as the application's standard error message (an error
// box with the error's text). Never throws.
void showException(const std::exception& error) noexcept;
void showUnknownException() noexcept;

// Runs an event handler. A silent abort ends it quietly; any other error is
// shown to the user. Nothing escapes, so no exception ever reaches Qt's event
// loop: every slot, event override and timer callback of the library that can
// fail runs through here.
template <class F>
void guarded(F&& handler) noexcept
{
    try {
        std::forward<F>(handler)();
    } catch (const SilentAbort&) {
    } catch (const std::exception& error) {
        showException(error);
    } catch (...) {
        showUnknownException();
    }
}

// Wraps a handler so that each call runs through guarded(); for connect():
//   connect(button, &QAbstractButton::clicked, this, ui::guard([this] { B_OKClick(this); }));
template <class F>
auto guard(F handler)
{
    return [handler = std::move(handler)]<class... A>
        requires std::invocable<F&, A...>
    (A&&... args) mutable { guarded([&] { handler(std::forward<A>(args)...); }); };
}

}  // namespace ui
