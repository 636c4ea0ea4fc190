#include "library/ErroPadrao.h"

#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <string>

namespace r08lib {
namespace {

std::string& ultimoErro()
{
    static std::string texto;
    return texto;
}

}  // namespace

bool PodeMostrarDialogos()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    // A service archiving maps declares itself unattended (R08_UNATTENDED=1).
    bool definida = false;
    const int desatendido = qEnvironmentVariableIntValue("R08_UNATTENDED", &definida);
    if (definida)
        return desatendido == 0;
    const QString plataforma = QGuiApplication::platformName();
    return plataforma != QLatin1String("offscreen") && plataforma != QLatin1String("minimal");
}

void MostrarErroPadrao(const QString& mensagem)
{
    if (PodeMostrarDialogos()) {
        ui::showError(mensagem);
        return;
    }
    std::fprintf(stderr, "r08: %s\n", mensagem.toLocal8Bit().constData());
    std::fflush(stderr);
}

void DefinirUltimoErro(const QString& mensagem) { ultimoErro() = mensagem.toStdString(); }

const char* UltimoErroUtf8() { return ultimoErro().c_str(); }

}  // namespace r08lib
