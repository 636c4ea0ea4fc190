#include "library/ReportExport.h"

#include "data/RotinasBanco.h"
#include "data/U_Global_Library.h"
#include "library/Application.h"
#include "library/Lifecycle.h"
#include "library/ExportBoundary.h"
#include "library/StandardError.h"
#include "library/ReportWindows.h"
#include "platform/UserError.h"
#include "platform/ui/MessageBox.h"
#include "reports/chamber_mapping/U_RMapeamentoCamaraResfriamentoV6.h"

#include <QMetaObject>

#include <exception>
#include <memory>
#include <stdexcept>

namespace r08lib {

bool clocksAgree(const QDateTime& local, const QDateTime& server)
{
    // Compared in milliseconds, so "exactly three hours" is exact.
    constexpr qint64 kTolerance = 3LL * 60 * 60 * 1000;  // 0.125 day
    const qint64 difference = server.msecsTo(local);
    return difference >= -kTolerance && difference <= kTolerance;
}

void ShowReportForm(TF_RMapeamentoCamaraResfriamentoV6* window, bool modal)
{
    std::unique_ptr<TF_RMapeamentoCamaraResfriamentoV6> owner(window);
    // Closing a report window never ends the host's message loop.
    window->setAttribute(Qt::WA_QuitOnClose, false);
    std::exception_ptr openingFailure;
    window->setFalhaAbertura([&openingFailure, window](std::exception_ptr e) {
        openingFailure = e;
        // Called from inside show(): a modal window leaves its loop as soon as it starts.
        QMetaObject::invokeMethod(window, &QDialog::reject, Qt::QueuedConnection);
    });
    if (!modal) {
        // Closing destroys it: a host that keeps the library loaded all day and
        // opens a report many times gets its memory back at every close.
        window->setAttribute(Qt::WA_DeleteOnClose, true);
        window->show();
        window->setFalhaAbertura({});
        if (openingFailure)
            std::rethrow_exception(openingFailure);  // the window goes with `dono`
        keepReportWindow(owner.release());  // those still open are destroyed at unload
        return;
    }
    // A modal window waits for someone to close it: with no screen, or in a host
    // that declared itself unattended, nobody will.
    if (!canShowDialogs())
        throw platform::UserError(QStringLiteral(
            "A janela do relatório precisa de uma tela e de alguém para fechá-la, e este aplicativo "
            "roda sem tela (ou com R08_UNATTENDED=1). Abra o relatório numa estação com tela, ou "
            "gere o PDF com o programa r08-report."));
    const QDateTime server = GetDataHoraServidor();
    // The server's clock reads whole seconds; the workstation's is read the same way.
    QDateTime local = QDateTime::currentDateTime();
    local = local.addMSecs(-local.time().msec());
    if (!clocksAgree(local, server)) {
        ui::warning(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        return;
    }
    window->exec();
    window->setFalhaAbertura({});
    if (openingFailure)
        std::rethrow_exception(openingFailure);
}

}  // namespace r08lib

extern "C" {

void R08_CALL Ex_F_RMapeamentoCamaraResfriamentoV6(std::int32_t, std::uint8_t modal)
{
    r08lib::callExport([modal] {
        // After LibExit there is no data module for a window to work on.
        if (!Global_Library)
            throw std::runtime_error(MensagemBibliotecaFinalizada().toStdString());
        if (!r08lib::ensureApplication())
            throw std::runtime_error(
                "O aplicativo hospedeiro não oferece janelas; o relatório não pode ser aberto.");
        r08lib::ensureLookupDialogs();
        r08lib::ShowReportForm(new TF_RMapeamentoCamaraResfriamentoV6(nullptr), modal != 0);
    });
}

}  // extern "C"
