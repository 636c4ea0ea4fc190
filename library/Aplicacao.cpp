#include "library/Aplicacao.h"

#include "platform/ui/Application.h"
#include "platform/ui/Translations.h"

#include <QApplication>
#include <QByteArray>

namespace r08lib {
namespace {

// A plain pointer, released only when the library is unloaded: an owner with
// a static destructor would destroy the application object at process exit
// after Qt's own global clean-up, which crashes the host on its way out.
QApplication* g_propria = nullptr;

// The arguments must outlive the application object.
int g_argc = 0;
char g_nome[] = "r08";
char g_opcaoPlataforma[] = "-platform";
QByteArray g_plataformas;
char* g_argv[] = {g_nome, g_opcaoPlataforma, nullptr, nullptr};

}  // namespace

QApplication* GarantirAplicacao()
{
    // A host with a non-widget application object can still use the database
    // exports; only the windows need a QApplication.
    if (QCoreApplication::instance()) {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (app)
            ui::installQtTranslations();  // unless the host translates Qt's texts itself
        return app;
    }
    g_plataformas = ui::platformList();
    g_argv[2] = g_plataformas.data();
    g_argc = 3;
    g_propria = new QApplication(g_argc, g_argv);
    QApplication::setQuitOnLastWindowClosed(false);  // a library window never ends the host
    ui::installQtTranslations();  // the print and file dialogs, the edit menus
    return g_propria;
}

bool AplicacaoPropria() { return g_propria != nullptr; }

void LiberarAplicacaoPropria()
{
    delete g_propria;
    g_propria = nullptr;
}

}  // namespace r08lib
