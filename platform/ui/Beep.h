#pragma once
#include <QtGlobal>

namespace ui {

// Sounds the system's default beep (a refused keystroke).
void beep();

// How many beeps the process has sounded; tests compare it before and after.
quint64 beepCount();

}  // namespace ui
