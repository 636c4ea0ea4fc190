#pragma once
#include <exception>

namespace ui {

// Unwinds the current event without any message to the user. The event guard
// swallows it; nothing else should catch it.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operação abortada"; }
};

[[noreturn]] inline void silentAbort() { throw SilentAbort(); }

}  // namespace ui
