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

// Someone can answer a box: a real display, and a host that did not declare
// itself unattended (R08_UNATTENDED=1, e.g. a service archiving maps).
bool temTela()
{
    if (qEnvironmentVariableIntValue("R08_UNATTENDED") != 0)
        return false;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    const QString plataforma = QGuiApplication::platformName();
    return plataforma != QLatin1String("offscreen") && plataforma != QLatin1String("minimal");
}

}  // namespace

void MostrarErroPadrao(const QString& mensagem)
{
    if (temTela()) {
        ui::showError(mensagem);
        return;
    }
    std::fprintf(stderr, "r08: %s\n", mensagem.toLocal8Bit().constData());
    std::fflush(stderr);
}

void DefinirUltimoErro(const QString& mensagem) { ultimoErro() = mensagem.toStdString(); }

const char* UltimoErroUtf8() { return ultimoErro().c_str(); }

}  // namespace r08lib
