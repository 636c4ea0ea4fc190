// r08-report run as a plant runs it: a settings file, the day's filters on the
// command line, a PDF file or a message on stderr and exit status 1.
#include "ChamberFormDatabase.h"
#include "PdfPages.h"
#include "tests/support/FileSizeLimit.h"

#include "demo/DayGenerator.h"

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

// What a poppler tool prints for a file.
QString poppler(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString captured(const QString& text, const QString& pattern)
{
    return QRegularExpression(pattern).match(text).captured(1);
}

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
        f.write(("SERVER NAME=" + db_ + "\nUSER NAME=inspetor\nDEFAULT COMPANY=1\n").toUtf8());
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

    // The archived map: PDF/A-1b with its fonts embedded, document information and XMP
    // saying the same, and a bookmark per chamber (at its first page) and for the summary.
    void archivesAPdfAWithDocumentInfoAndOutline()
    {
        const Result r = run({"--settings", "{settings}", "--line", "10", "--date", "05/03/2026", "--pdf", "{pdf}"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QString pdf = QDir::current().absoluteFilePath("map.pdf");
        const QString info = poppler("pdfinfo", {pdf});
        const QString title = captured(info, "(?m)^Title: +(.*)$");
        const QString subject = captured(info, "(?m)^Subject: +(.*)$");
        const QString author = captured(info, "(?m)^Author: +(.*)$");
        const QString creator = captured(info, "(?m)^Creator: +(.*)$");
        QCOMPARE(title, QStringLiteral("R08 - Mapeamento de Câmaras de Resfriamento"));
        const QString line = captured(r.pdfText, "Linha Produção: +(\\S.*\\S)\\n");
        QVERIFY(!line.isEmpty());
        QCOMPARE(subject, QStringLiteral("Linha Produção: %1 - Data do Abate: 05/03/2026").arg(line));
        const QString user = captured(r.pdfText, "Usuário: +(\\S+)");
        QVERIFY(!user.isEmpty());
        QCOMPARE(author, user);  // the database user, as the footer prints it
        QVERIFY2(QRegularExpression("^Plug-in R08 .*\\d+\\.\\d+$").match(creator).hasMatch(), qPrintable(creator));

        const QString meta = poppler("pdfinfo", {"-meta", pdf});
        QVERIFY(meta.contains("<pdfaid:part>1</pdfaid:part>"));
        QVERIFY(meta.contains("<pdfaid:conformance>B</pdfaid:conformance>"));
        QCOMPARE(captured(meta, "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">([^<]*)<"), title);
        QCOMPARE(captured(meta, "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">([^<]*)<"), subject);
        QCOMPARE(captured(meta, "<dc:creator><rdf:Seq><rdf:li>([^<]*)<"), author);
        QCOMPARE(captured(meta, "<xmp:CreatorTool>([^<]*)<"), creator);
        QCOMPARE(captured(meta, "<pdf:Producer>([^<]*)<"), captured(info, "(?m)^Producer: +(.*)$"));

        const QStringList fonts = poppler("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!fonts.isEmpty());
        for (const QString& font : fonts) {
            const QStringList columns = font.split(' ', Qt::SkipEmptyParts);
            QVERIFY2(columns.size() >= 5 && columns[columns.size() - 5] == "yes", qPrintable(font));
        }

        // Bookmarks in printing order; a chamber's opens the page where its name first prints.
        const QStringList pages = pdfPages(pdf);
        const QString xml = poppler("pdftohtml", {"-xml", "-stdout", "-i", "-q", pdf});
        static const QRegularExpression item("<item page=\"(\\d+)\">([^<]*)</item>");
        QStringList titles;
        for (const auto& m : item.globalMatch(xml)) {
            const QString t = m.captured(2);
            titles << t;
            const int page = m.captured(1).toInt();
            int expected = 0;
            const QString named = t == "Resumo" ? QStringLiteral("Motivo Desclassificação") : t.mid(7);
            while (expected < pages.size() && !pages[expected].contains(named))
                ++expected;
            QCOMPARE(page, expected + 1);
        }
        QCOMPARE(titles, (QStringList{"Câmara 1 - Câmara Um", "Câmara 2 - Câmara Dois", "Resumo"}));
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

    // The host's company is not the printed line's company: the wording of the
    // chamber total, the side codes and the emission date follow the line's.
    void switchesFollowTheLinesCompany()
    {
        QString db;
        const demo::DaySummary day = writeGeneratedDay(QStringLiteral("report_tool_companies.db"), 80, 3, 2, db);
        const demo::GeneratedCompany* halves = nullptr;
        const demo::GeneratedCompany* whole = nullptr;
        for (const auto& c : day.companies)
            if (c.permitted && c.hasParameters && c.carcasses > 0 && !c.slaughterLines.empty())
                (c.judgesEachHalf ? halves : whole) = &c;
        QVERIFY(halves && whole);
        QVERIFY(halves->printsEmissionDate != whole->printsEmissionDate);

        for (const auto& [host, line] : {std::pair(halves, whole), std::pair(whole, halves)}) {
            const QString settings = QDir::current().absoluteFilePath("settings_companies.txt");
            QFile f(settings);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QStringLiteral("SERVER NAME=%1\nDEFAULT COMPANY=%2\n").arg(db).arg(host->code).toUtf8());
            f.close();
            const Result r = run({"--settings", settings, "--line", QString::number(line->slaughterLines.front()),
                                  "--date", "05/03/2024", "--pdf", "{pdf}"});
            QVERIFY2(r.exitCode == 0, qPrintable(r.err));
            QCOMPARE(r.pdfText.contains("Total de Meias Carcaças na Câmara:"), line->judgesEachHalf);
            QCOMPARE(r.pdfText.contains("Total de Carcaças na Câmara:"), !line->judgesEachHalf);
            QCOMPARE(r.pdfText.contains("Emissão:"), line->printsEmissionDate);
            static const QRegularExpression row("(?:^|\\s)\\d+\\s+\\d+\\s+(AB|A|B)\\s");
            QSet<QString> sides;
            for (const auto& m : row.globalMatch(r.pdfText))
                sides << m.captured(1);
            QCOMPARE(sides, line->judgesEachHalf ? (QSet<QString>{"A", "B"}) : (QSet<QString>{"AB"}));
        }
    }
};

QTEST_MAIN(R08ReportTest)
#include "test_r08_report.moc"
