#include "library/ReportExport.h"

#include "data/RotinasBanco.h"
#include "library/Aplicacao.h"
#include "library/Carga.h"
#include "library/Fronteira.h"
#include "library/JanelasRelatorio.h"
#include "platform/ui/MessageBox.h"
#include "reports/chamber_mapping/U_RMapeamentoCamaraResfriamentoV6.h"

#include <memory>
#include <stdexcept>

namespace r08lib {

bool RelogiosConcordam(const QDateTime& local, const QDateTime& servidor)
{
    // Compared in milliseconds, so "exactly three hours" is exact.
    constexpr qint64 kTolerancia = 3LL * 60 * 60 * 1000;  // 0.125 day
    const qint64 diferenca = servidor.msecsTo(local);
    return diferenca >= -kTolerancia && diferenca <= kTolerancia;
}

void ShowReportForm(QDialog* janela, bool modal)
{
    // Closing a report window never ends the host's message loop.
    janela->setAttribute(Qt::WA_QuitOnClose, false);
    if (!modal) {
        janela->setAttribute(Qt::WA_DeleteOnClose, false);  // closing only hides it
        GuardarJanelaRelatorio(janela);                     // destroyed at unload
        janela->show();
        return;
    }
    std::unique_ptr<QDialog> dono(janela);
    const QDateTime servidor = GetDataHoraServidor();
    // The server's clock reads whole seconds; the workstation's is read the same way.
    QDateTime local = QDateTime::currentDateTime();
    local = local.addMSecs(-local.time().msec());
    if (!RelogiosConcordam(local, servidor)) {
        ui::warning(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        return;
    }
    janela->exec();
}

}  // namespace r08lib

extern "C" {

void R08_CALL Ex_F_RMapeamentoCamaraResfriamentoV6(std::int32_t, std::uint8_t modal)
{
    r08lib::ChamarExport([modal] {
        if (!r08lib::GarantirAplicacao())
            throw std::runtime_error(
                "O aplicativo hospedeiro não oferece janelas; o relatório não pode ser aberto.");
        r08lib::GarantirDialogosPesquisa();
        r08lib::ShowReportForm(new TF_RMapeamentoCamaraResfriamentoV6(nullptr), modal != 0);
    });
}

}  // extern "C"
