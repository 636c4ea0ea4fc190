// r08-report: the chamber map of one line and day written to a PDF file by the
// real report window, so a plant can archive each day's map without a person.
//
// The settings file holds what the host hands to DBSyncXE (NAME=VALUE lines:
// SERVER NAME, USER NAME, PASSWORD, DEFAULT COMPANY), read by the same reader
// and with the same rules as r08-host reads it for DBSyncXE. The driver and the role
// password come from the deployment settings as for the library (R08_DRIVER,
// R08_ROLE_PASSWORD, or r08.ini beside this program).
#include "data/ConfiguracaoConexao.h"
#include "data/ConfiguracaoImplantacao.h"
#include "data/FormatoData.h"
#include "data/SettingsText.h"
#include "data/U_Global_Library.h"
#include "platform/dataset/Connection.h"
#include "platform/UserError.h"
#include "reports/chamber_mapping/tools/ReportRunner.h"

#if R08_WITH_DEMO
#include "demo/HostRoutines.h"
#include "platform/oracle_sqlite/SqliteOraDialect.h"
#endif

#include <QApplication>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

void err(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    if (!text.endsWith(QLatin1Char('\n')))
        std::fputc('\n', stderr);
}

// The toolkit's own notes (no screen, no keyboard grab) are no news for a
// program without a screen; only its real failures reach stderr.
void toolkitMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        err(text);
}

}  // namespace

int main(int argc, char** argv)
{
    // A file-size limit (ulimit -f) must not kill the run without a word: the
    // write past it fails with EFBIG instead, and the run reports it.
    std::signal(SIGXFSZ, SIG_IGN);
    // Unattended: no window is ever shown on a screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(toolkitMessages);
    QApplication app(argc, argv);

    chambermapping::ReportRequest request;
    QString settingsFile;
    try {
        request = chambermapping::parseReportArguments(app.arguments(), settingsFile);
    } catch (const std::exception& e) {
        err(QString::fromUtf8(e.what()));
        err(chambermapping::reportUsage());
        return 1;
    }
    if (request.help) {
        std::fputs(chambermapping::reportUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }

    try {
        // Read, checked and applied as DBSyncXE applies the host's settings.
        const TSettingsText settings = TSettingsText::FromFile(settingsFile);
        const TConfiguracaoImplantacao cfg =
            TConfiguracaoImplantacao::Ler(QCoreApplication::applicationDirPath() + QStringLiteral("/r08.ini"));
#if R08_WITH_DEMO
        if (cfg.Driver == QLatin1String("SQLiteOra"))
            oraclesqlite::registerDriver(cfg.Driver, {demo::installHostDatabase});
#endif
        SetShortDateFormat(QStringLiteral("dd/mm/yyyy"));
        const QString rolePassword = cfg.RolePassword;
        auto library = std::make_unique<TGlobal_Library>(cfg.Driver, [rolePassword] { return rolePassword; });
        dataset::Connection& c = *library->DBXConnection;
        AplicarConfiguracoesDBSync(c, settings);
        Global_Library = library.get();
        AbrirConexaoConfigurada(c);  // a wrong setting is told here, before any window

        // An existing file stays until the new one is complete (a run that finds
        // nothing, or fails, leaves yesterday's archived map in place).
        const chambermapping::ReportOutcome outcome = chambermapping::runReportWindow(request);
        Global_Library = nullptr;
        for (const QString& m : outcome.messages)
            err(m);
        if (!outcome.pdfWritten) {
            if (outcome.messages.isEmpty())
                err(QStringLiteral("O arquivo %1 não foi gerado.").arg(request.pdf));
            return 1;
        }
        std::printf("%s\n", request.pdf.toLocal8Bit().constData());
        return 0;
    } catch (const platform::UserError& e) {
        Global_Library = nullptr;
        err(e.message());
    } catch (const std::exception& e) {
        Global_Library = nullptr;
        err(QString::fromUtf8(e.what()));
    }
    return 1;
}
