// Printing and saving the pages on screen: only a whole report, with a panel
// counting the pages written and "Cancelar", the window busy meanwhile.
#include "ReportViewer.h"

#include "GenerationProgress.h"
#include "PdfOutput.h"
#include "PrinterOutput.h"
#include "WindowCursor.h"
#include "platform/io/OutputFile.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace report {

namespace {

// While an output runs, the user's input goes to its "Cancelar" and nowhere
// else: keys and wheel turns meant for the window are dropped, not kept to be
// replayed into it when the output ends.
class InputOnlyTo : public QObject {
public:
    explicit InputOnlyTo(QWidget* allowed) : allowed_(allowed) { qApp->installEventFilter(this); }
    ~InputOnlyTo() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::ContextMenu:
            break;
        default: return false;
        }
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && allowed_ && (w == allowed_ || allowed_->isAncestorOf(w))) return false;
        // Events reach windows through their QWindow first; the widget filter
        // sees them again, so dropping them there is enough.
        return w != nullptr;
    }

private:
    QPointer<QWidget> allowed_;
};

}  // namespace

// The busy window and the panel; whatever ends the output, the window is
// given back. The text is what the panel says is being done.
auto ReportViewer::beginOutput(const QString& what) {
    writing_ = true;
    outputCancelRequested_ = false;
    auto cursor = std::make_shared<WindowCursor>(window(), Qt::BusyCursor);
    progress_->showWriting(what, 0, pageCount());
    placeProgress();
    progress_->show();
    progress_->raise();
    emit writingChanged(true);
    auto input = std::make_shared<InputOnlyTo>(progress_);
    return qScopeGuard([self = QPointer<ReportViewer>(this), cursor, input]() mutable {
        // What was typed while the last page was written is dropped too.
        QCoreApplication::processEvents();
        input.reset();
        cursor.reset();
        if (!self) return;
        self->writing_ = false;
        self->progress_->hide();
        emit self->writingChanged(false);
    });
}

// After every page written: the panel counts it, the window's events are
// handled (input other than "Cancelar" dropped), and a cancel ends the output.
OutputProgress ReportViewer::outputStep(const QString& what) {
    const QPointer<ReportViewer> self(this);
    return [this, self, what](int page, int total) {
        if (!self) return false;
        progress_->showWriting(what, page, total);
        emit outputProgress(page, total);
        QCoreApplication::processEvents();
        return self && !outputCancelRequested_;
    };
}

void ReportViewer::cancelOutput() {
    if (writing_) outputCancelRequested_ = true;
}

bool ReportViewer::print() {
    if (!doc_.pageCount() || generating_ || incomplete_ || writing_) return false;
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(doc_, printer);
    printer.setDocName(doc_.fileBaseName());
    if (printerSetup_) {
        if (!printerSetup_(printer)) return false;
    } else if (!report_ || report_->showPrintDialog) {
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, std::max(1, doc_.pageCount()));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        if (dialog.exec() != QDialog::Accepted) return false;
    }
    return printPages(printer);
}

bool ReportViewer::printPages(QPrinter& printer) {
    const bool toFile = !printer.outputFileName().isEmpty();
    const QString what = toFile ? QStringLiteral("Gravando o arquivo...") : QStringLiteral("Imprimindo...");
    try {
        const auto end = beginOutput(what);
        printDocument(doc_, printer, outputStep(what));
    } catch (const OutputCancelled&) {
        setStatus(toFile ? QStringLiteral("Gravação cancelada: nenhum arquivo foi gravado")
                         : QStringLiteral("Impressão cancelada"));
        return false;
    }
    if (toFile)
        setStatus(QStringLiteral("Arquivo gravado em %1").arg(QDir::toNativeSeparators(printer.outputFileName())));
    return true;
}

QString ReportViewer::suggestedPdfName() const {
    QString name = doc_.fileBaseName().trimmed();
    // Characters no file system of the plant's machines takes in a name.
    for (QChar& c : name)
        if (c.category() == QChar::Other_Control || QStringLiteral("\\/:*?\"<>|").contains(c)) c = QLatin1Char('-');
    if (name.isEmpty()) name = QStringLiteral("Relatorio");
    return name + QStringLiteral(".pdf");
}

bool ReportViewer::savePdf() {
    if (!doc_.pageCount() || generating_ || incomplete_ || writing_) return false;
    const QString folder = lastFolder_.isEmpty() ? QDir::homePath() : lastFolder_;
    const QString suggested = QDir(folder).filePath(suggestedPdfName());
    QString file = fileChooser_ ? fileChooser_(suggested)
                                : QFileDialog::getSaveFileName(this, QStringLiteral("Salvar PDF"), suggested,
                                                               QStringLiteral("Arquivos PDF (*.pdf)"));
    if (file.isEmpty()) return false;
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".pdf");
    const QString cancelled = QStringLiteral("Gravação cancelada: nenhum arquivo foi gravado");
    std::optional<PdfSigner> signer;
    if (signatureSource_) {
        signer = signatureSource_();
        if (!signer) {
            setStatus(cancelled);
            return false;
        }
    }
    const QString what = QStringLiteral("Gravando o PDF...");
    try {
        const auto end = beginOutput(what);
        if (signer)
            writeSignedPdf(file, *signer, outputStep(what));
        else
            writePdf(doc_, file, 1, 0, 1200, QPagedPaintDevice::PdfVersion_1_4, outputStep(what));
    } catch (const OutputCancelled&) {
        setStatus(cancelled);
        return false;
    }
    lastFolder_ = QFileInfo(file).absolutePath();
    setStatus(QStringLiteral("PDF gravado em %1").arg(QDir::toNativeSeparators(file)));
    return true;
}

// The pages go to a private scratch folder; only the signed file reaches
// `file`, replaced as writePdf() replaces it.
void ReportViewer::writeSignedPdf(const QString& file, const PdfSigner& signer, const OutputProgress& progress) {
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw ReportError(QStringLiteral("Não foi possível criar uma pasta temporária para assinar o PDF: %1.")
                              .arg(scratch.errorString()));
    const QString unsignedFile = scratch.filePath(QStringLiteral("sem-assinatura.pdf"));
    writePdf(doc_, unsignedFile, 1, 0, 1200, QPagedPaintDevice::PdfVersion_1_4, progress);
    QFile written(unsignedFile);
    if (!written.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Não foi possível reler o PDF gerado: %1.").arg(written.errorString()));
    const QByteArray signedPdf = signer(written.readAll(), doc_);
    QString why;
    if (!io::writeFile(file, signedPdf, why))
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(file, why));
}

}  // namespace report
