#include "reports/chamber_mapping/tools/ReportRunner.h"

#include "platform/ui/MessageBox.h"
#include "reports/chamber_mapping/DateMaskEdit.h"
#include "reports/chamber_mapping/LookupComboBox.h"
#include "reports/chamber_mapping/U_RMapeamentoCamaraResfriamentoV6.h"
#include "reports/chamber_mapping/design/ppRel.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QToolButton>

#include <stdexcept>

namespace chambermapping {
namespace {

std::invalid_argument argumentError(const QString& message)
{
    return std::invalid_argument(message.toStdString());
}

QStringList commaList(const QString& option, const QString& value)
{
    QStringList items;
    for (const QString& item : value.split(QLatin1Char(','))) {
        if (item.trimmed().isEmpty())
            throw argumentError(QStringLiteral("%1: item vazio em '%2'").arg(option, value));
        items << item.trimmed();
    }
    return items;
}

// Gives the focus to a control and takes it away again, so its exit handling runs.
void enterAndLeave(QWidget* control, QWidget* next)
{
    control->setFocus(Qt::TabFocusReason);
    next->setFocus(Qt::TabFocusReason);
}

}  // namespace

QString reportUsage()
{
    return QStringLiteral(
        "uso: r08-report --settings ARQUIVO --line ID --date dd/mm/aaaa [--chambers 1,2]\n"
        "                [--destinations UE,CHI] [--lots 3,4] [--no-conforme-para] [--assinaturas]\n"
        "                [--sign CERTIFICADO.p12 [--sign-password-file ARQUIVO]] --pdf ARQUIVO|-\n"
        "       r08-report --verify ARQUIVO.pdf\n"
        "       r08-report --help\n"
        "A senha do certificado vem do arquivo de --sign-password-file (primeira linha) ou da\n"
        "variável de ambiente R08_SIGN_PASSWORD; nunca da linha de comando.\n");
}

ReportRequest parseReportArguments(const QStringList& arguments, QString& settingsFile)
{
    ReportRequest r;
    bool haveLine = false;
    QStringList seen;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            r.help = true;
            return r;
        }
        // A second value would silently replace the first (a second --pdf, say).
        if (seen.contains(a))
            throw argumentError(QStringLiteral("opção repetida: %1").arg(a));
        seen << a;
        auto value = [&]() -> QString {
            if (i + 1 >= arguments.size())
                throw argumentError(QStringLiteral("%1 pede um valor").arg(a));
            return arguments[++i];
        };
        if (a == QLatin1String("--settings")) {
            settingsFile = value();
        } else if (a == QLatin1String("--line")) {
            bool ok = false;
            const QString v = value();
            r.line = v.toInt(&ok);
            if (!ok)
                throw argumentError(QStringLiteral("--line: '%1' não é um número de linha").arg(v));
            haveLine = true;
        } else if (a == QLatin1String("--date")) {
            r.date = value();
            if (!QDate::fromString(r.date, QStringLiteral("dd/MM/yyyy")).isValid())
                throw argumentError(QStringLiteral("--date: '%1' não é uma data dd/mm/aaaa").arg(r.date));
        } else if (a == QLatin1String("--chambers")) {
            r.chambers = commaList(a, value());
        } else if (a == QLatin1String("--destinations")) {
            r.destinations = commaList(a, value());
        } else if (a == QLatin1String("--lots")) {
            r.lots = commaList(a, value());
        } else if (a == QLatin1String("--no-conforme-para")) {
            r.conformePara = false;
        } else if (a == QLatin1String("--assinaturas")) {
            r.assinaturas = true;
        } else if (a == QLatin1String("--pdf")) {
            r.pdf = value();
        } else if (a == QLatin1String("--sign")) {
            r.sign = value();
        } else if (a == QLatin1String("--sign-password-file")) {
            r.signPasswordFile = value();
        } else if (a == QLatin1String("--verify")) {
            r.verify = value();
        } else if (a.startsWith(QLatin1String("--sign-password"))) {
            // A password on the command line is seen by every user of the machine (ps, /proc).
            throw argumentError(QStringLiteral("%1: a senha do certificado não é aceita na linha de comando; "
                                               "use --sign-password-file ou a variável R08_SIGN_PASSWORD")
                                    .arg(a.section(QLatin1Char('='), 0, 0)));
        } else {
            throw argumentError(QStringLiteral("opção desconhecida: %1").arg(a));
        }
    }
    if (!r.verify.isEmpty()) {
        if (seen.size() > 1)
            throw argumentError(QStringLiteral("--verify não se combina com outras opções"));
        return r;
    }
    if (!r.signPasswordFile.isEmpty() && r.sign.isEmpty())
        throw argumentError(QStringLiteral("--sign-password-file pede --sign"));
    if (settingsFile.isEmpty())
        throw argumentError(QStringLiteral("--settings é obrigatório"));
    if (!haveLine)
        throw argumentError(QStringLiteral("--line é obrigatório"));
    if (r.date.isEmpty())
        throw argumentError(QStringLiteral("--date é obrigatório"));
    if (r.pdf.isEmpty())
        throw argumentError(QStringLiteral("--pdf é obrigatório"));
    return r;
}

ReportOutcome runReportWindow(const ReportRequest& request, const AroundPrint& aroundPrint)
{
    ReportOutcome outcome;
    // Every message box of the window is answered here and reported.
    ui::MessageRecorder recorder;

    TF_RMapeamentoCamaraResfriamentoV6 janela;
    janela.show();  // FormShow: lines, today's date, company parameters
    QApplication::processEvents();
    janela.activateWindow();

    // Success is what the writer itself reported: the design marks its last
    // output delivered only when the writer returned with every page delivered
    // (the file renamed into place, or written whole to a device or pipe); a
    // failure throws past the mark, and each output clears it first. What
    // stands at the path afterwards proves nothing: another writer may have
    // put its own file there, and a device or FIFO keeps its identity.
    bool pressed = false;
    auto finish = [&] {
        outcome.messages = recorder.texts();
        outcome.pdfWritten = outcome.messages.isEmpty() && pressed && janela.ppRel().lastOutputDelivered();
        return outcome;
    };
    if (!recorder.texts().isEmpty())
        return finish();

    // The line, chosen from the drop-down list.
    LookupComboBox* combo = janela.DBLookupComboBoxLinha;
    const int before = combo->currentIndex();
    combo->setKeyValue(request.line);
    if (combo->currentIndex() < 0) {
        combo->setCurrentIndex(before);
        outcome.messages << QStringLiteral("Linha de produção %1 não encontrada entre as linhas disponíveis.")
                                .arg(request.line);
        return outcome;
    }
    combo->hidePopup();  // the list closes: the close-up reads the line's company parameters

    janela.cxDateEditDataAbate->setFocus(Qt::TabFocusReason);
    janela.cxDateEditDataAbate->setText(request.date);
    enterAndLeave(janela.edtDestinos, janela.cxDateEditDataAbate);
    janela.edtDestinos->setPlainText(request.destinations.join(QLatin1Char('\n')));
    enterAndLeave(janela.edtDestinos, janela.edtLote);
    janela.edtLote->setPlainText(request.lots.join(QLatin1Char('\n')));
    enterAndLeave(janela.edtLote, janela.edtCamara);
    janela.edtCamara->setPlainText(request.chambers.join(QLatin1Char('\n')));
    enterAndLeave(janela.edtCamara, janela.chkExibirConformePara);
    janela.chkExibirConformePara->setChecked(request.conformePara);
    janela.chkExibirAssinatura->setChecked(request.assinaturas);

    QPrinter* printer = janela.printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(request.pdf);
    // An archived map: PDF/A-1b (fonts embedded, colours and metadata self-contained).
    printer->setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    const auto press = [&janela, &pressed] {
        pressed = true;
        janela.B_Imprime->click();
    };
    if (aroundPrint)
        aroundPrint(janela, press);
    else
        press();
    return finish();
}

}  // namespace chambermapping
