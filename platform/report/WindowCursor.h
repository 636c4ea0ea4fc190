#pragma once
#include <QCursor>
#include <QPointer>
#include <QWidget>

namespace report {

// A window's own cursor for as long as this lives; then the cursor the window
// had comes back (its own, or none, following its parent's again).
class WindowCursor {
public:
    WindowCursor(QWidget* window, Qt::CursorShape shape)
        : window_(window), own_(window->testAttribute(Qt::WA_SetCursor)), previous_(window->cursor()) {
        window->setCursor(shape);
    }
    ~WindowCursor() {
        if (!window_) return;
        if (own_) window_->setCursor(previous_);
        else window_->unsetCursor();
    }
    WindowCursor(const WindowCursor&) = delete;
    WindowCursor& operator=(const WindowCursor&) = delete;

private:
    QPointer<QWidget> window_;
    bool own_;
    QCursor previous_;
};

}  // namespace report
