#include "library/ReportExport.h"

#include "data/RotinasBanco.h"
#include "data/U_Global_Library.h"
#include "library/Aplicacao.h"
#include "library/Carga.h"
#include "library/Fronteira.h"
#include "library/ErroPadrao.h"
#include "library/JanelasRelatorio.h"
#include "platform/UserError.h"
#include "platform/ui/MessageBox.h"
#include "reports/chamber_mapping/U_RMapeamentoCamaraResfriamentoV6.h"

#include <QMetaObject>

#include <exception>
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

void ShowReportForm(TF_RMapeamentoCamaraResfriamentoV6* janela, bool modal)
{
    std::unique_ptr<TF_RMapeamentoCamaraResfriamentoV6> dono(janela);
    // Closing a report window never ends the host's message loop.
    janela->setAttribute(Qt::WA_QuitOnClose, false);
    std::exception_ptr falhaAbertura;
    janela->setFalhaAbertura([&falhaAbertura, janela](std::exception_ptr e) {
        falhaAbertura = e;
        // Called from inside show(): a modal window leaves its loop as soon as it starts.
        QMetaObject::invokeMethod(janela, &QDialog::reject, Qt::QueuedConnection);
    });
    if (!modal) {
        // Closing destroys it: a host that keeps the library loaded all day and
        // opens a report many times gets its memory back at every close.
        janela->setAttribute(Qt::WA_DeleteOnClose, true);
        janela->show();
        janela->setFalhaAbertura({});
        if (falhaAbertura)
            std::rethrow_exception(falhaAbertura);  // the window goes with `dono`
        GuardarJanelaRelatorio(dono.release());  // those still open are destroyed at unload
        return;
    }
    // A modal window waits for someone to close it: with no screen, or in a host
    // that declared itself unattended, nobody will.
    if (!PodeMostrarDialogos())
        throw platform::UserError(QStringLiteral(
            "A janela do relatório precisa de uma tela e de alguém para fechá-la, e este aplicativo "
            "roda sem tela (ou com R08_UNATTENDED=1). Abra o relatório numa estação com tela, ou "
            "gere o PDF com o programa r08-report."));
    const QDateTime servidor = GetDataHoraServidor();
    // The server's clock reads whole seconds; the workstation's is read the same way.
    QDateTime local = QDateTime::currentDateTime();
    local = local.addMSecs(-local.time().msec());
    if (!RelogiosConcordam(local, servidor)) {
        ui::warning(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        return;
    }
    janela->exec();
    janela->setFalhaAbertura({});
    if (falhaAbertura)
        std::rethrow_exception(falhaAbertura);
}

}  // namespace r08lib

extern "C" {

void R08_CALL Ex_F_RMapeamentoCamaraResfriamentoV6(std::int32_t, std::uint8_t modal)
{
    r08lib::ChamarExport([modal] {
        // After LibExit there is no data module for a window to work on.
        if (!Global_Library)
            throw std::runtime_error(MensagemBibliotecaFinalizada().toStdString());
        if (!r08lib::ensureApplication())
            throw std::runtime_error(
                "O aplicativo hospedeiro não oferece janelas; o relatório não pode ser aberto.");
        r08lib::GarantirDialogosPesquisa();
        r08lib::ShowReportForm(new TF_RMapeamentoCamaraResfriamentoV6(nullptr), modal != 0);
    });
}

}  // extern "C"
