#include "forms/PdfSignaturePrompt.h"

#include "data/U_Global_Library.h"
#include "platform/report/PdfSigning.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

report::ReportViewer::SignatureSource deploymentSignatureSource(QWidget* parent)
{
    // Without the library's data module (a preview of its own) only the environment counts.
    const TConfiguracaoImplantacao cfg =
        Global_Library ? Global_Library->ConfiguracaoImplantacao() : TConfiguracaoImplantacao::Ler({});
    if (cfg.SignCertificate.isEmpty())
        return {};
    return [parent = QPointer<QWidget>(parent), certificate = cfg.SignCertificate,
            location = cfg.SignLocation]() -> std::optional<report::ReportViewer::PdfSigner> {
        bool ok = false;
        QString typed = QInputDialog::getText(parent, QStringLiteral("Assinatura do PDF"),
                                              QStringLiteral("Senha do certificado:"), QLineEdit::Password,
                                              QString(), &ok);
        if (!ok)
            return std::nullopt;
        report::SignatureRequest request;
        request.certificateFile = certificate;
        request.password = typed.toUtf8();
        request.location = location;
        typed.fill(QChar(u' '));
        // Checked before any page is written: a wrong password costs nothing and writes nothing.
        report::certificateHolder(request.certificateFile, request.password);
        return [request](const QByteArray& pdf, const report::Document& doc) {
            report::SignatureRequest signing = request;
            signing.reason = doc.signingReason;
            signing.when = QDateTime::currentDateTimeUtc();
            return report::signPdf(pdf, signing);
        };
    };
}
