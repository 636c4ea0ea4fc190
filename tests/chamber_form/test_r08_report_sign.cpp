// r08-report --sign and --verify with throw-away certificates made here. The
// rules: a signed map verifies (by Poppler's pdfsig and by --verify) and is
// still the PDF/A-1b archive; any byte changed after signing, anywhere in the
// signed ranges, is reported as a modification; a signature that cannot be
// made (wrong password, expired certificate, unreadable file) writes nothing
// and leaves the old file as it was.
#include "ChamberFormDatabase.h"
#include "tests/support/TestCertificate.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>


using namespace chamberform;

namespace {

struct Run {
    int exitCode = -1;
    QString out, err;
};

Run tool(const QString& program, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(180000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

}  // namespace

class R08ReportSignTest : public QObject {
    Q_OBJECT
    QString settings_;
    QString good_, expired_, notYet_, passwordFile_, wrongPasswordFile_;
    QString signed_;  // the map signed once, shared by the checks that only read it
    const char* kPassword = "senha do teste ç 123";

    QProcessEnvironment env() const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("R08_DRIVER", "SQLiteOra");
        e.insert("R08_ROLE_PASSWORD", testRolePassword());
        e.insert("R08_SIGN_LOCATION", "Planta de Teste, Barretos - SP");
        e.remove("R08_SIGN_PASSWORD");
        return e;
    }

    QString bin() const { return qEnvironmentVariable("R08_BIN_DIR") + "/r08-report"; }

    Run report(const QStringList& extra, const QString& pdf, const QProcessEnvironment& e) const
    {
        return tool(bin(), QStringList{"--settings", settings_, "--line", "10", "--date", "05/03/2026", "--pdf", pdf} + extra, e);
    }

    Run verify(const QString& pdf) const { return tool(bin(), {"--verify", pdf}, env()); }

private slots:
    void initTestCase()
    {
        const QString db = writeTinyDay("report_sign.db", false);
        settings_ = QDir::current().absoluteFilePath("settings_sign.txt");
        QVERIFY(writeBytes(settings_, ("SERVER NAME=" + db + "\nUSER NAME=inspetor\nDEFAULT COMPANY=1\n").toUtf8()));
        good_ = QDir::current().absoluteFilePath("planta.p12");
        expired_ = QDir::current().absoluteFilePath("vencido.p12");
        notYet_ = QDir::current().absoluteFilePath("futuro.p12");
        QVERIFY(makeCertificate(good_, "Frigorífico Teste - Planta 1", -1, 365, kPassword));
        QVERIFY(makeCertificate(expired_, "Certificado Vencido", -60, -30, kPassword));
        QVERIFY(makeCertificate(notYet_, "Certificado Futuro", 30, 60, kPassword));
        passwordFile_ = QDir::current().absoluteFilePath("senha.txt");
        QVERIFY(writeBytes(passwordFile_, QByteArray(kPassword) + "\n"));
        wrongPasswordFile_ = QDir::current().absoluteFilePath("senha-errada.txt");
        QVERIFY(writeBytes(wrongPasswordFile_, "outra senha\n"));

        signed_ = QDir::current().absoluteFilePath("assinado.pdf");
        QFile::remove(signed_);
        const Run r = report({"--sign", good_, "--sign-password-file", passwordFile_}, signed_, env());
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(!r.err.contains(kPassword) && !r.out.contains(kPassword));
    }

    void pdfsigSaysValidAndUnmodified()
    {
        const Run r = tool("pdfsig", {signed_});
        QVERIFY2(r.out.contains("Signature is Valid"), qPrintable(r.out + r.err));
        QVERIFY2(r.out.contains("Total document signed"), qPrintable(r.out));
        QVERIFY2(r.out.contains("Frigorífico Teste - Planta 1"), qPrintable(r.out));
        QVERIFY2(r.out.contains("adbe.pkcs7.detached"), qPrintable(r.out));
    }

    void verifyNamesSignerTimeReasonAndPlace()
    {
        const Run r = verify(signed_);
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        QVERIFY(r.out.contains("Assinado por: Frigorífico Teste - Planta 1"));
        QVERIFY(r.out.contains("Motivo: Mapeamento de Câmaras de Resfriamento - Linha 10 - 05/03/2026"));
        QVERIFY(r.out.contains("Local: Planta de Teste, Barretos - SP"));
        QVERIFY(r.out.contains(QRegularExpression("Data da assinatura: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d UTC")));
        QVERIFY(r.out.contains(QRegularExpression("Certificado \\(SHA-256\\): ([0-9A-F]{2}:){31}[0-9A-F]{2}")));
        QVERIFY(r.out.contains("não foi alterado"));
    }

    // Still the archive it was: PDF/A identification, fonts embedded, and
    // Apache PDFBox Preflight's verdict.
    void stillPdfA1b()
    {
        const Run meta = tool("pdfinfo", {"-meta", signed_});
        QVERIFY(meta.out.contains("<pdfaid:part>1</pdfaid:part>"));
        QVERIFY(meta.out.contains("<pdfaid:conformance>B</pdfaid:conformance>"));
        const Run fonts = tool("pdffonts", {signed_});
        const QStringList rows = fonts.out.split('\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!rows.isEmpty());
        for (const QString& row : rows) {
            const QStringList columns = row.split(' ', Qt::SkipEmptyParts);
            QVERIFY2(columns.size() >= 5 && columns[columns.size() - 5] == "yes", qPrintable(row));
        }
        const QString jars = "/usr/share/java/preflight.jar:/usr/share/java/pdfbox2.jar:/usr/share/java/fontbox2.jar:"
                             "/usr/share/java/xmpbox.jar:/usr/share/java/commons-logging.jar:"
                             "/usr/share/java/javax.activation.jar:/usr/share/java/jaxb-api.jar";
        for (const QString& jar : jars.split(':'))
            if (!QFile::exists(jar))
                QSKIP(qPrintable(jar + " missing: Apache PDFBox Preflight and what it needs come from scripts/install-deps"));
        const Run preflight = tool("java", {"-cp", jars, "org.apache.pdfbox.preflight.Validator_A1b", signed_});
        QVERIFY2(preflight.exitCode == 0, qPrintable(preflight.out + preflight.err));
        QVERIFY2(preflight.out.contains("is a valid PDF/A-1b file"), qPrintable(preflight.out));
    }

    // Any single byte changed in what the signature covers is a modification,
    // wherever it lies (pages, fonts, document information, cross-references):
    // positions drawn over the whole signed part of the file.
    void anyChangedByteIsReportedModified()
    {
        const QByteArray original = contents(signed_);
        const qsizetype contentsAt = original.indexOf("/Contents <");
        const qsizetype contentsEnd = original.indexOf('>', contentsAt + 11);
        QVERIFY(contentsAt > 0 && contentsEnd > contentsAt);
        QRandomGenerator random(20260305);
        QList<qsizetype> positions;
        while (positions.size() < 12) {
            const qsizetype at = qsizetype(random.bounded(quint64(original.size())));
            if (at < contentsAt || at > contentsEnd)
                positions << at;
        }
        const QString tampered = QDir::current().absoluteFilePath("alterado.pdf");
        for (const qsizetype at : positions) {
            QByteArray bytes = original;
            // A digit stays a digit (a count changed by one), anything else changes one bit.
            const char c = bytes[at];
            bytes[at] = (c >= '0' && c <= '8') ? char(c + 1) : c == '9' ? '8' : char(c ^ 0x01);
            QVERIFY(writeBytes(tampered, bytes));
            const Run r = verify(tampered);
            QVERIFY2(r.exitCode != 0, qPrintable(QStringLiteral("byte %1 changed, still reported unmodified:\n%2")
                                                     .arg(at)
                                                     .arg(r.out)));
            QVERIFY2(!r.out.contains("Signature is Valid"), qPrintable(r.out));
        }
        // A later revision appended to the signed file is a modification too.
        QVERIFY(writeBytes(tampered, original + "\n% acrescentado depois\n"));
        const Run appended = verify(tampered);
        QVERIFY(appended.exitCode != 0);
        QVERIFY2(appended.out.contains("alterado"), qPrintable(appended.out));
        QVERIFY(!tool("pdfsig", {tampered}).out.contains("Total document signed"));
    }

    void unsignedFileIsNotValid()
    {
        const QString plain = QDir::current().absoluteFilePath("sem-assinatura.pdf");
        QVERIFY(report({}, plain, env()).exitCode == 0);
        const Run r = verify(plain);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("não está assinado"), qPrintable(r.err));
        const Run missing = verify(QDir::current().absoluteFilePath("nao-existe.pdf"));
        QCOMPARE(missing.exitCode, 1);
        QVERIFY2(missing.err.contains("não existe"), qPrintable(missing.err));
    }

    // The password from the environment works the same as from a file.
    void passwordFromTheEnvironment()
    {
        QProcessEnvironment e = env();
        e.insert("R08_SIGN_PASSWORD", kPassword);
        const QString pdf = QDir::current().absoluteFilePath("assinado-env.pdf");
        const Run r = report({"--sign", good_}, pdf, e);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(verify(pdf).exitCode, 0);
    }

    // Every way a signature cannot be made: status 1, a message saying what to
    // do, the password never repeated, and the archived file as it was.
    void failedSignatureWritesNothing_data()
    {
        QTest::addColumn<QStringList>("signing");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << QStringList{"--sign", "{good}", "--sign-password-file", "{wrong}"}
                                        << "Senha incorreta";
        QTest::newRow("expired certificate") << QStringList{"--sign", "{expired}", "--sign-password-file", "{pw}"}
                                             << "venceu em";
        QTest::newRow("certificate not valid yet") << QStringList{"--sign", "{future}", "--sign-password-file", "{pw}"}
                                                   << "só vale a partir de";
        QTest::newRow("missing certificate") << QStringList{"--sign", "/nao/existe/planta.p12", "--sign-password-file", "{pw}"}
                                             << "Não foi possível ler o certificado /nao/existe/planta.p12: a pasta "
                                                "/nao/existe não existe";
        QTest::newRow("certificate is a folder") << QStringList{"--sign", "/tmp", "--sign-password-file", "{pw}"}
                                                 << "Não foi possível ler o certificado /tmp: é uma pasta";
        QTest::newRow("missing password file")
            << QStringList{"--sign", "{good}", "--sign-password-file", "/tmp/nao-existe-senha.txt"}
            << "Não foi possível ler o arquivo de senha /tmp/nao-existe-senha.txt: o arquivo não existe";
        QTest::newRow("not a certificate") << QStringList{"--sign", "{settings}", "--sign-password-file", "{pw}"}
                                           << "não é um certificado PKCS#12";
        QTest::newRow("no password given") << QStringList{"--sign", "{good}"} << "R08_SIGN_PASSWORD";
        QTest::newRow("password on the command line")
            << QStringList{"--sign", "{good}", "--sign-password=segredo"} << "não é aceita na linha de comando";
    }

    void failedSignatureWritesNothing()
    {
        QFETCH(QStringList, signing);
        QFETCH(QString, message);
        for (QString& a : signing)
            a.replace("{good}", good_).replace("{expired}", expired_).replace("{future}", notYet_)
                .replace("{pw}", passwordFile_).replace("{wrong}", wrongPasswordFile_).replace("{settings}", settings_);
        const QString pdf = QDir::current().absoluteFilePath("arquivo-do-dia.pdf");
        for (const bool oldFile : {false, true}) {
            QFile::remove(pdf);
            const QByteArray yesterday = "o mapa de ontem, assinado e arquivado";
            if (oldFile)
                QVERIFY(writeBytes(pdf, yesterday));
            const Run r = report(signing, pdf, env());
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains(message), qPrintable(r.err));
            QVERIFY(!r.err.contains(kPassword) && !r.out.contains(kPassword));
            QVERIFY(!r.err.contains("outra senha") && !r.err.contains("segredo"));
            QCOMPARE(QFile::exists(pdf), oldFile);
            if (oldFile)
                QCOMPARE(contents(pdf), yesterday);
            QCOMPARE(QDir::current().entryList({"arquivo-do-dia*", ".arquivo-do-dia*"}, QDir::Files | QDir::Hidden),
                     oldFile ? QStringList{"arquivo-do-dia.pdf"} : QStringList{});
        }
    }
};

QTEST_MAIN(R08ReportSignTest)
#include "test_r08_report_sign.moc"
