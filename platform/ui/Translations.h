#pragma once

namespace ui {

// Qt's own Portuguese (Brazil) texts for the dialogs and menus Qt draws itself
// (print dialog, file dialog, edit context menus). Installed once per
// application object and owned by it. A host that already translates Qt's
// texts keeps its own: nothing is installed over it. Returns whether Qt's texts
// are in Portuguese now (false when the translations are not installed on the
// machine, which leaves Qt's English texts).
bool installQtTranslations();

}  // namespace ui
