// r08-report run as a plant runs it: a settings file, the day's filters on the
// command line, a PDF file or a message on stderr and exit status 1.
#include "ChamberFormDatabase.h"
#include "PdfPages.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace chamberform;

namespace {

struct Result {
    int exitCode = -1;
    QString err;
    QString pdfText;
    bool pdfExists = false;
    QByteArray pdfBytes;
};

// What stands at the PDF's path before the run, and the room left on the disk.
struct Before {
    QByteArray existingPdf;  // empty: no file
    rlim_t diskRoom = 0;     // 0: no limit
};

}  // namespace

class R08ReportTest : public QObject {
    Q_OBJECT
    QString db_;
    QString settings_;

    Result run(QStringList args, const Before& before = {})
    {
        const QString pdfPath = QDir::current().absoluteFilePath(QStringLiteral("map.pdf"));
        QFile::remove(pdfPath);
        if (!before.existingPdf.isEmpty()) {
            QFile old(pdfPath);
            if (!old.open(QIODevice::WriteOnly) || old.write(before.existingPdf) != before.existingPdf.size())
                return {};
        }
        QProcess p;
        if (before.diskRoom)
            p.setChildProcessModifier([room = before.diskRoom] { testsupport::capFileSize(room); });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("R08_DRIVER", "SQLiteOra");
        env.insert("R08_ROLE_PASSWORD", testRolePassword());
        p.setProcessEnvironment(env);
        for (QString& a : args)
            a.replace("{pdf}", pdfPath).replace("{settings}", settings_);
        p.start(qEnvironmentVariable("R08_BIN_DIR") + "/r08-report", args);
        Result r;
        if (!p.waitForFinished(60000))
            return r;
        r.exitCode = p.exitCode();
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        r.pdfExists = QFile::exists(pdfPath);
        if (r.pdfExists) {
            QFile f(pdfPath);
            if (f.open(QIODevice::ReadOnly))
                r.pdfBytes = f.readAll();
            if (!r.pdfBytes.startsWith("o mapa"))
                r.pdfText = pdfPages(pdfPath).join(QLatin1Char('\f'));
        }
        return r;
    }

private slots:
    void initTestCase()
    {
        db_ = writeTinyDay("report_tool.db", false);
        settings_ = QDir::current().absoluteFilePath("settings.txt");
        QFile f(settings_);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(("SERVER NAME=" + db_ + "\nDEFAULT COMPANY=1\n").toUtf8());
    }

    void printsTheDayWithItsFilters()
    {
        const Result r = run({"--settings", "{settings}", "--line", "10", "--date", "05/03/2026", "--chambers",
                              "101", "--destinations", "UE,CHI", "--lots", "1", "--assinaturas", "--pdf", "{pdf}"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(r.pdfExists);
        QVERIFY(r.pdfText.contains("1 - Câmara Um"));
        QVERIFY(!r.pdfText.contains("2 - Câmara Dois"));
        QVERIFY(r.pdfText.contains(QRegularExpression("Habilitação: +UE, CHI")));
        QVERIFY(r.pdfText.contains(QRegularExpression("Lote: +1\\b")));
        QVERIFY(r.pdfText.contains(QRegularExpression("Câmara: +101\\b")));
        QVERIFY(r.pdfText.contains("Conforme Para"));
        QVERIFY(r.pdfText.contains("Inspetor da Rastreabilidade"));
    }

    void displayOptionsReachThePrint()
    {
        const Result r = run({"--settings", "{settings}", "--line", "10", "--date", "05/03/2026",
                              "--no-conforme-para", "--pdf", "{pdf}"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(!r.pdfText.contains("Legenda Conforme Para"));
        QVERIFY(!r.pdfText.contains("TOTAL:"));
        QVERIFY(!r.pdfText.contains("Inspetor da Rastreabilidade"));
    }

    // Each filter alone and together: the carcass rows printed ("lot/sequence").
    void filtersNarrowThePrintedRows_data()
    {
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("none") << QStringList{} << QStringList{"1/1", "1/2", "1/7", "2/8", "2/3"};
        QTest::newRow("destination") << QStringList{"--destinations", "CHI"} << QStringList{"1/2", "2/8", "2/3"};
        QTest::newRow("lot") << QStringList{"--lots", "2"} << QStringList{"2/8", "2/3"};
        QTest::newRow("chamber") << QStringList{"--chambers", "102"} << QStringList{"2/3"};
        QTest::newRow("all three") << QStringList{"--destinations", "CHI,NAC", "--lots", "2", "--chambers", "101"}
                                   << QStringList{"2/8"};
    }

    void filtersNarrowThePrintedRows()
    {
        QFETCH(QStringList, filters);
        QFETCH(QStringList, rows);
        const Result r = run(QStringList{"--settings", "{settings}", "--line", "10", "--date", "05/03/2026",
                                         "--pdf", "{pdf}"} + filters);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        static const QRegularExpression row("(?:^|\\s)(\\d+)\\s+(\\d+)\\s+(AB|A|B)\\s");
        QStringList printed;
        for (const auto& m : row.globalMatch(r.pdfText))
            printed << m.captured(1) + "/" + m.captured(2);
        QCOMPARE(printed, rows);
    }

    // Every failure: a message on stderr, status 1, and yesterday's archived map
    // at the same path left byte for byte as it was.
    void failuresGoToStderrWithStatusOne_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("diskRoom");
        QTest::newRow("empty day") << QStringList{"--settings", "{settings}", "--line", "10", "--date", "06/03/2026",
                                                  "--pdf", "{pdf}"}
                                   << "Nenhum Mapeamento Encontrado Nesta Data! " << 0;
        QTest::newRow("chamber not a number")
            << QStringList{"--settings", "{settings}", "--line", "10", "--date", "05/03/2026", "--chambers", "1x",
                           "--pdf", "{pdf}"}
            << "'1x'" << 0;
        QTest::newRow("unknown line") << QStringList{"--settings", "{settings}", "--line", "99", "--date",
                                                     "05/03/2026", "--pdf", "{pdf}"}
                                      << "Linha de produção 99" << 0;
        QTest::newRow("bad date") << QStringList{"--settings", "{settings}", "--line", "10", "--date", "31/02/2026",
                                                 "--pdf", "{pdf}"}
                                  << "--date" << 0;
        QTest::newRow("no pdf") << QStringList{"--settings", "{settings}", "--line", "10", "--date", "05/03/2026"}
                                << "--pdf" << 0;
        QTest::newRow("missing settings file")
            << QStringList{"--settings", "/nonexistent/r08.txt", "--line", "10", "--date", "05/03/2026", "--pdf",
                           "{pdf}"}
            << "/nonexistent/r08.txt" << 0;
        // A disk with a few kB left: the map runs out of room while it is written.
        QTest::newRow("disk full") << QStringList{"--settings", "{settings}", "--line", "10", "--date", "05/03/2026",
                                                  "--pdf", "{pdf}"}
                                   << "Não foi possível gravar o arquivo" << 8192;
    }

    void failuresGoToStderrWithStatusOne()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QFETCH(int, diskRoom);
        const QByteArray yesterday = "o mapa de ontem, arquivado e insubstituível";
        const Result r = run(args, {yesterday, rlim_t(diskRoom)});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.pdfExists);
        QCOMPARE(r.pdfBytes, yesterday);
        QCOMPARE(QDir::current().entryList({"map.pdf*", ".map.pdf*"}, QDir::Files | QDir::Hidden),
                 QStringList{"map.pdf"});
    }

    // A new map replaces the one archived before at the same path.
    void aSuccessfulRunReplacesTheOldFile()
    {
        const Result r = run({"--settings", "{settings}", "--line", "10", "--date", "05/03/2026", "--pdf", "{pdf}"},
                             {"o mapa de ontem"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(r.pdfBytes.startsWith("%PDF"));
        QVERIFY(r.pdfText.contains("1 - Câmara Um"));
    }
};

QTEST_MAIN(R08ReportTest)
#include "test_r08_report.moc"
