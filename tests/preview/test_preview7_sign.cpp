// "Salvar PDF" signs when the deployment names a certificate: the password is
// asked in a dialog at every save, a signed file verifies, and a wrong
// password or a cancelled dialog writes nothing and leaves an earlier file as
// it was. With no certificate named the file is saved unsigned, no dialog shown.
#include "forms/U_Preview7.h"
#include "platform/report/PdfSigning.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/MessageBox.h"
#include "tests/preview/PreviewFixture.h"
#include "tests/support/TestCertificate.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <memory>
#include <optional>

namespace {

const char* const kPassword = "senha do teste ç 123";
const QString kReason = QStringLiteral("Mapeamento de Câmaras de Resfriamento - Linha 2 - 15/12/2026");

// Answers the next password dialogs as a user does: it types `password` into
// the dialog's box and presses OK, or presses Cancel when there is none. The
// answer is queued as the dialog shows, so it runs in the dialog's own event loop.
class PasswordAnswerer : public QObject {
public:
    explicit PasswordAnswerer(std::optional<QString> password) : password_(std::move(password))
    {
        qApp->installEventFilter(this);
    }
    ~PasswordAnswerer() override { qApp->removeEventFilter(this); }

    int shown = 0;
    QString title, label;
    QLineEdit::EchoMode echo = QLineEdit::Normal;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QInputDialog*>(watched);
        if (!dialog || event->type() != QEvent::Show)
            return false;
        ++shown;
        title = dialog->windowTitle();
        label = dialog->labelText();
        echo = dialog->textEchoMode();
        QMetaObject::invokeMethod(
            dialog,
            [dialog, password = password_] {
                auto* buttons = dialog->findChild<QDialogButtonBox*>();
                if (!password) {
                    QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
                    return;
                }
                // Typed key by key, with the text each key gives (ç has no key code of its own here).
                auto* box = dialog->findChild<QLineEdit*>();
                for (const QChar ch : *password)
                    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
                QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::optional<QString> password_;
};

QString pdfsig(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdfsig"), {file});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

}  // namespace

class TestPreview7Sign : public QObject {
    Q_OBJECT

    TemporarySettings settings;
    QString certificate_;
    std::unique_ptr<SmallReport> sample;
    std::unique_ptr<TCF_Preview7> preview;

    // A preview opened with the deployment's settings as they are now.
    void open(const QString& target)
    {
        sample = std::make_unique<SmallReport>(40);
        sample->rel.info.signingReason = kReason;
        preview = std::make_unique<TCF_Preview7>();
        preview->ppViewer1->setReport(&sample->rel);
        preview->ppViewer1->setFileChooser([target](const QString&) { return target; });
        preview->show();
        QVERIFY(QTest::qWaitForWindowActive(preview.get()));
        QTRY_VERIFY(preview->executed());
        QTRY_VERIFY(preview->savePdfButton->isEnabled());
    }

private slots:
    void initTestCase()
    {
        certificate_ = QDir::current().absoluteFilePath("preview-planta.p12");
        QVERIFY(makeCertificate(certificate_, "Frigorífico Teste - Planta 2", -1, 365, kPassword));
    }

    void init()
    {
        qputenv("R08_SIGN_CERTIFICATE", certificate_.toUtf8());
        qputenv("R08_SIGN_LOCATION", "Planta de Teste, Barretos - SP");
    }

    void cleanup()
    {
        preview.reset();
        sample.reset();
        settings.clear();
        qunsetenv("R08_SIGN_CERTIFICATE");
        qunsetenv("R08_SIGN_LOCATION");
    }

    void savedPdfIsSignedWithThePasswordAsked()
    {
        const QString file = QDir::current().absoluteFilePath("preview-assinado.pdf");
        QFile::remove(file);
        open(file);
        PasswordAnswerer answer(QString::fromUtf8(kPassword));
        QTest::mouseClick(preview->savePdfButton, Qt::LeftButton);

        QCOMPARE(answer.shown, 1);
        QCOMPARE(answer.title, QStringLiteral("Assinatura do PDF"));
        QCOMPARE(answer.label, QStringLiteral("Senha do certificado:"));
        QCOMPARE(answer.echo, QLineEdit::Password);  // never shown as typed
        QVERIFY2(QFileInfo::exists(file), qPrintable(preview->L_Status->text()));
        QVERIFY(preview->L_Status->text().contains(QStringLiteral("preview-assinado.pdf")));

        const QString sig = pdfsig(file);
        QVERIFY2(sig.contains(QStringLiteral("Signature is Valid")), qPrintable(sig));
        QVERIFY2(sig.contains(QStringLiteral("Total document signed")), qPrintable(sig));
        QVERIFY2(sig.contains(QStringLiteral("Frigorífico Teste - Planta 2")), qPrintable(sig));
        const std::vector<report::SignatureCheck> checks = report::checkPdfSignatures(file);
        QCOMPARE(checks.size(), size_t(1));
        QVERIFY(checks[0].valid && checks[0].wholeFile);
        QCOMPARE(checks[0].reason, kReason);
        QCOMPARE(checks[0].location, QStringLiteral("Planta de Teste, Barretos - SP"));
        // The signed file holds every page the preview shows.
        QCOMPARE(pdfPages(file).size(), preview->ppViewer1->pageCount());
        QVERIFY(!contents(file).contains(kPassword));
    }

    // Whatever stops the signature before it is made, nothing is written: an
    // earlier file at the chosen path stays byte for byte, and the password is
    // in no message.
    void aSaveThatDoesNotSignWritesNothing()
    {
        struct Case {
            const char* what;
            std::optional<QString> answer;
            QString message;  // empty: none shown
        };
        const QList<Case> cases{
            {"wrong password", QStringLiteral("outra senha"), QStringLiteral("senha")},
            {"empty password", QString(), QStringLiteral("senha")},
            {"dialog cancelled", std::nullopt, QString()},
        };
        const QString file = QDir::current().absoluteFilePath("preview-antigo.pdf");
        const QByteArray old = "o arquivo de ontem, que deve ficar como está\n";
        open(file);
        for (const Case& c : cases) {
            QVERIFY(writeBytes(file, old));
            ui::MessageRecorder messages;
            PasswordAnswerer answer(c.answer);
            QTest::mouseClick(preview->savePdfButton, Qt::LeftButton);
            QVERIFY2(answer.shown == 1, c.what);
            QVERIFY2(contents(file) == old, c.what);
            const QDir folder = QFileInfo(file).absoluteDir();
            QVERIFY2(folder.entryList({QStringLiteral("*preview-antigo*")}, QDir::Files | QDir::Hidden).size() == 1, c.what);
            if (c.message.isEmpty()) {
                QVERIFY2(messages.texts().isEmpty(), c.what);
                QVERIFY2(preview->L_Status->text().contains(QStringLiteral("nenhum arquivo foi gravado")), c.what);
            } else {
                QVERIFY2(messages.texts().size() == 1, c.what);
                QVERIFY2(messages.texts().first().contains(c.message, Qt::CaseInsensitive),
                         qPrintable(messages.texts().first()));
                if (c.answer && !c.answer->isEmpty())
                    QVERIFY2(!messages.texts().first().contains(*c.answer), c.what);
            }
            QVERIFY2(!preview->L_Status->text().contains(QStringLiteral("outra senha")), c.what);
            QVERIFY(preview->isVisible());
        }
    }

    void noCertificateNamedSavesUnsignedWithoutAsking()
    {
        qunsetenv("R08_SIGN_CERTIFICATE");
        const QString file = QDir::current().absoluteFilePath("preview-sem-assinatura.pdf");
        QFile::remove(file);
        open(file);
        PasswordAnswerer answer(QString::fromUtf8(kPassword));
        QTest::mouseClick(preview->savePdfButton, Qt::LeftButton);
        QCOMPARE(answer.shown, 0);
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(report::checkPdfSignatures(file).empty());
        QCOMPARE(pdfPages(file).size(), preview->ppViewer1->pageCount());
    }
};

QTEST_MAIN(TestPreview7Sign)
#include "test_preview7_sign.moc"
