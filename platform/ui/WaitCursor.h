#pragma once

namespace ui {

// The hourglass cursor for as long as the object lives; the previous cursor
// always comes back, also when an error leaves the scope. Nests.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool active_;
};

}  // namespace ui
