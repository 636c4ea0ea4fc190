#include "library/Aplicacao.h"

#include <QApplication>
#include <memory>

namespace r08lib {
namespace {

// The arguments must outlive the application object.
int g_argc = 0;
char g_nome[] = "r08";
char g_opcaoPlataforma[] = "-platform";
char g_plataformas[] = "xcb;offscreen";  // the first one that starts wins
char* g_argv[] = {g_nome, nullptr, nullptr, nullptr};

std::unique_ptr<QApplication>& propria()
{
    static std::unique_ptr<QApplication> app;
    return app;
}

}  // namespace

QApplication* GarantirAplicacao()
{
    if (QCoreApplication::instance())
        return qobject_cast<QApplication*>(QCoreApplication::instance());
    g_argc = 1;
    // The deployment's own choice of platform wins; otherwise try the display
    // and fall back to offscreen rather than aborting the host.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        g_argv[1] = g_opcaoPlataforma;
        g_argv[2] = g_plataformas;
        g_argc = 3;
    }
    propria() = std::make_unique<QApplication>(g_argc, g_argv);
    QApplication::setQuitOnLastWindowClosed(false);  // a library window never ends the host
    return propria().get();
}

bool AplicacaoPropria() { return propria() != nullptr; }

void LiberarAplicacaoPropria() { propria().reset(); }

}  // namespace r08lib
