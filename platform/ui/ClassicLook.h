#pragma once
// The look the windows were designed in: the classic desktop's 11-pixel
// "MS Sans Serif" (any sans-serif where it is missing) and its navy.
#include <QColor>
#include <QFont>

namespace ui {

QFont classicFont();
QColor navy();

}  // namespace ui
