#include "library/Application.h"

#include "platform/ui/Application.h"
#include "platform/ui/Translations.h"

#include <QApplication>

namespace r08lib {

QApplication* ensureApplication()
{
    // A host with a non-widget application object can still use the database
    // exports; only the windows need a QApplication.
    QCoreApplication* existing = QCoreApplication::instance();
    if (existing && !qobject_cast<QApplication*>(existing))
        return nullptr;
    QApplication* app = ui::application(QByteArrayLiteral("r08"));
    if (!existing)
        QApplication::setQuitOnLastWindowClosed(false);  // a library window never ends the host
    ui::installQtTranslations();  // the print and file dialogs, the edit menus, unless the host translates them
    return app;
}

}  // namespace r08lib
