#pragma once
class QComboBox;

namespace ui {

// Esc in a combo box's open list closes the list and nothing else. Qt (6.4)
// closes the list while the key is still offered to the window's shortcuts,
// so an Esc shortcut of the window (Cancela, Sair) fired as well and closed the
// whole dialog. The list's view now takes the Esc for itself while it shows.
void keepEscapeInList(QComboBox* combo);

}  // namespace ui
