#include "library/JanelasRelatorio.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace r08lib {
namespace {

std::vector<QPointer<QWidget>>& janelas()
{
    static std::vector<QPointer<QWidget>> lista;
    return lista;
}

}  // namespace

void GuardarJanelaRelatorio(QWidget* janela)
{
    if (!janela)
        return;
    // Windows closed since the last open are gone: their entries go too, so the
    // list never grows with the number of opens.
    std::erase_if(janelas(), [](const QPointer<QWidget>& j) { return j.isNull(); });
    janelas().emplace_back(janela);
}

void DestruirJanelasRelatorio()
{
    std::vector<QPointer<QWidget>> lista;
    lista.swap(janelas());
    // Widgets can only go while an application object exists; at process exit
    // after the host destroyed its own, the operating system reclaims them.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    for (QPointer<QWidget>& j : lista)
        delete j.data();
}

int JanelasRelatorioVivas()
{
    int vivas = 0;
    for (const QPointer<QWidget>& j : janelas())
        vivas += !j.isNull();
    return vivas;
}

}  // namespace r08lib
