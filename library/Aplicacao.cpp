#include "library/Aplicacao.h"

#include <QApplication>

namespace r08lib {
namespace {

// The arguments must outlive the application object.
int g_argc = 0;
char g_nome[] = "r08";
char g_opcaoPlataforma[] = "-platform";
char g_plataformas[] = "xcb;offscreen";  // the first one that starts wins
char* g_argv[] = {g_nome, nullptr, nullptr, nullptr};

// A plain pointer: released only when the library is unloaded, never by an
// exit handler that could run after Qt's own clean-up.
QApplication* g_propria = nullptr;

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
    g_propria = new QApplication(g_argc, g_argv);
    QApplication::setQuitOnLastWindowClosed(false);  // a library window never ends the host
    return g_propria;
}

bool AplicacaoPropria() { return g_propria != nullptr; }

void LiberarAplicacaoPropria()
{
    delete g_propria;
    g_propria = nullptr;
}

}  // namespace r08lib
