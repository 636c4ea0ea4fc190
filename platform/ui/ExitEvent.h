#pragma once
#include <functional>

class QWidget;

namespace ui {

// The exit event of a control: the handler runs when the focus leaves the
// control for another control (not when the window merely loses activation or a
// pop-up opens). Run that way it goes through the event guard. Replaces an
// earlier handler; an empty handler removes it.
void setExitHandler(QWidget* control, std::function<void()> handler);

// Takes the focus away from the control, so that its pending input is committed:
// its exit handler runs now, outside the guard, and an error it raises reaches
// the caller. A control that keeps the focus (it refused the exit, e.g. a value
// out of range) ends the caller with a silent abort. No-op for a null control.
void releaseFocus(QWidget* control);

}  // namespace ui
