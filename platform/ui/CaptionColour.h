#pragma once
class QColor;
class QWidget;

namespace ui {

// Gives a button its caption colour while it is enabled; a disabled button
// keeps the style's greyed caption, so it looks disabled.
void setCaptionColour(QWidget* button, const QColor& colour);

}  // namespace ui
