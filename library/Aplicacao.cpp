#include "library/Aplicacao.h"

#include "platform/ui/Application.h"

#include <QApplication>

namespace r08lib {

QApplication* GarantirAplicacao()
{
    // A host with a non-widget application object can still use the database
    // exports; only the windows need a QApplication.
    if (QCoreApplication::instance())
        return qobject_cast<QApplication*>(QCoreApplication::instance());
    QApplication* app = ui::application();
    QApplication::setQuitOnLastWindowClosed(false);  // a library window never ends the host
    return app;
}

bool AplicacaoPropria() { return ui::ownsApplication(); }

void LiberarAplicacaoPropria() { ui::releaseApplication(); }

}  // namespace r08lib
