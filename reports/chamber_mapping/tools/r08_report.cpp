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
#include "data/HostSchemas.h"
#include "data/SettingsText.h"
#include "data/U_Global_Library.h"
#include "platform/dataset/Connection.h"
#include "platform/UserError.h"
#include "platform/io/OutputFile.h"
#include "platform/io/ReadErrorText.h"
#include "platform/io/StandardStreams.h"
#include "platform/report/PdfSigning.h"
#include "reports/chamber_mapping/tools/ReportRunner.h"

#if R08_WITH_DEMO
#include "demo/HostRoutines.h"
#include "platform/oracle_sqlite/SqliteOraDialect.h"
#endif

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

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

// The certificate's password: the first line of --sign-password-file, or
// R08_SIGN_PASSWORD. Never taken from the command line, never printed.
QByteArray signingPassword(const chambermapping::ReportRequest& request)
{
    if (!request.signPasswordFile.isEmpty()) {
        QFile f(request.signPasswordFile);
        if (!f.open(QIODevice::ReadOnly))
            throw platform::UserError(QStringLiteral("Não foi possível ler o arquivo de senha %1: %2.")
                                          .arg(request.signPasswordFile,
                                               io::readErrorText(request.signPasswordFile, f.errorString())));
        QByteArray line = f.readLine(4096);
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        return line;
    }
    if (qEnvironmentVariableIsSet("R08_SIGN_PASSWORD"))
        return qgetenv("R08_SIGN_PASSWORD");
    throw platform::UserError(QStringLiteral(
        "A senha do certificado não foi dada: use --sign-password-file ARQUIVO ou a variável R08_SIGN_PASSWORD."));
}

// --verify: what the file's signatures say; 0 only for a valid signature over the whole file.
int verify(const QString& fileName)
{
    const std::vector<report::SignatureCheck> checks = report::checkPdfSignatures(fileName);
    if (checks.empty()) {
        err(QStringLiteral("O arquivo %1 não está assinado.").arg(fileName));
        return 1;
    }
    bool ok = true;
    QString text;
    for (const report::SignatureCheck& c : checks) {
        text += QStringLiteral("Assinado por: %1\n").arg(c.signer);
        text += QStringLiteral("Titular: %1\n").arg(c.signerSubject);
        text += QStringLiteral("Data da assinatura: %1 UTC\n").arg(c.signedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        if (!c.reason.isEmpty())
            text += QStringLiteral("Motivo: %1\n").arg(c.reason);
        if (!c.location.isEmpty())
            text += QStringLiteral("Local: %1\n").arg(c.location);
        text += QStringLiteral("Certificado (SHA-256): %1\n").arg(c.certificateSha256);
        text += QStringLiteral("Certificado: %1\n").arg(c.certificateStatus);
        text += QStringLiteral("Situação: %1\n").arg(c.status);
        ok = ok && c.valid;
    }
    // The last signature must cover the whole file: anything appended after it is a change.
    ok = ok && checks.back().wholeFile;
    text += ok ? QStringLiteral("Resultado: assinatura válida; o arquivo não foi alterado depois de assinado.\n")
               : QStringLiteral("Resultado: o arquivo NÃO é o que foi assinado (ou a assinatura não confere).\n");
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    io::reserveClosedStandardStreams();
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

    if (!request.verify.isEmpty()) {
        try {
            return verify(request.verify);
        } catch (const platform::UserError& e) {
            err(e.message());
            return 1;
        }
    }

    // Signing: the certificate and its password are checked before any work,
    // so a wrong password or an expired certificate costs nothing and writes nothing.
    report::SignatureRequest signing;
    if (!request.sign.isEmpty()) {
        try {
            signing.certificateFile = request.sign;
            signing.password = signingPassword(request);
            report::certificateHolder(signing.certificateFile, signing.password);
        } catch (const platform::UserError& e) {
            err(e.message());
            return 1;
        }
    }

    try {
        // Read, checked and applied as DBSyncXE applies the host's settings.
        const TSettingsText settings = TSettingsText::FromFile(settingsFile);
        const TConfiguracaoImplantacao cfg =
            TConfiguracaoImplantacao::Ler(QCoreApplication::applicationDirPath() + QStringLiteral("/r08.ini"));
#if R08_WITH_DEMO
        if (cfg.Driver == QLatin1String("SQLiteOra"))
            oraclesqlite::registerDriver(cfg.Driver, hostSchemaNames(), {demo::installHostDatabase});
#endif
        SetShortDateFormat(QStringLiteral("dd/mm/yyyy"));
        const QString rolePassword = cfg.RolePassword;
        auto library = std::make_unique<TGlobal_Library>(cfg.Driver, [rolePassword] { return rolePassword; });
        dataset::Connection& c = *library->DBXConnection;
        AplicarConfiguracoesDBSync(c, settings);
        Global_Library = library.get();
        AbrirConexaoConfigurada(c);  // a wrong setting is told here, before any window

        // An existing file stays until the new one is complete (a run that finds
        // nothing, or fails, leaves yesterday's archived map in place). A map
        // to be signed is written to a private scratch folder first, and only
        // the signed file goes to --pdf, by the same rule.
        chambermapping::ReportRequest run = request;
        QTemporaryDir scratch;
        if (!request.sign.isEmpty()) {
            if (!scratch.isValid())
                throw platform::UserError(QStringLiteral("Não foi possível criar uma pasta temporária: %1.")
                                              .arg(scratch.errorString()));
            run.pdf = scratch.filePath(QStringLiteral("mapa.pdf"));
        }
        const chambermapping::ReportOutcome outcome = chambermapping::runReportWindow(run);
        Global_Library = nullptr;
        for (const QString& m : outcome.messages)
            err(m);
        if (!outcome.pdfWritten) {
            if (outcome.messages.isEmpty())
                err(QStringLiteral("O arquivo %1 não foi gerado.").arg(request.pdf));
            return 1;
        }
        if (!request.sign.isEmpty()) {
            QFile unsignedMap(run.pdf);
            if (!unsignedMap.open(QIODevice::ReadOnly))
                throw platform::UserError(QStringLiteral("Não foi possível reler o mapa gerado: %1.")
                                              .arg(unsignedMap.errorString()));
            signing.reason = QStringLiteral("Mapeamento de Câmaras de Resfriamento - Linha %1 - %2")
                                 .arg(request.line)
                                 .arg(request.date);
            signing.location = cfg.SignLocation;
            const QByteArray signedMap = report::signPdf(unsignedMap.readAll(), signing);
            QString why;
            if (!io::writeFile(request.pdf, signedMap, why))
                throw platform::UserError(
                    QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(request.pdf, why));
        }
        // With "-" the map itself went to standard output: nothing else may follow it there.
        if (request.pdf != QLatin1String("-"))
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
