// The programs' command lines: --help prints the usage and ends with status 0;
// an option given twice is an error (the second value would silently win).
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

namespace {

struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

Outcome run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(qEnvironmentVariable("R08_BIN_DIR") + u'/' + program, args);
    Outcome r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

const char* const kPrograms[] = {"r08-host", "r08-report", "r08-sql", "r08-demo-db"};

TEST(CommandLines, HelpPrintsTheUsageAndSucceeds)
{
    for (const char* program : kPrograms) {
        for (const char* help : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(program) + " " + help);
            const Outcome r = run(QString::fromLatin1(program), {QString::fromLatin1(help)});
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
            EXPECT_TRUE(r.out.startsWith(QStringLiteral("uso: ") + QString::fromLatin1(program))) << r.out.toStdString();
        }
    }
}

TEST(CommandLines, ARepeatedOptionIsAnError)
{
    struct Case {
        const char* program;
        QStringList args;
        const char* option;
    };
    const Case cases[] = {
        {"r08-host", {"--settings", "a.txt", "--settings", "b.txt", "LibExit"}, "--settings"},
        {"r08-host", {"--no-app", "--no-app", "LibExit"}, "--no-app"},
        {"r08-report",
         {"--settings", "s.txt", "--line", "1", "--date", "05/03/2026", "--pdf", "a.pdf", "--pdf", "b.pdf"},
         "--pdf"},
        {"r08-report", {"--settings", "s.txt", "--line", "1", "--line", "2", "--date", "05/03/2026", "--pdf", "a.pdf"},
         "--line"},
        {"r08-sql", {"--db", "a.db", "--db", "b.db", "SELECT 1 FROM DUAL"}, "--db"},
        {"r08-sql", {"--db", "a.db", "--bind", "X=1", "--bind", ":x=2", "SELECT :X FROM DUAL"}, "parâmetro repetido: x"},
        {"r08-demo-db", {"--out", "a.db", "--out", "b.db"}, "--out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.args.join(u' ').toStdString());
        const Outcome r = run(QString::fromLatin1(c.program), c.args);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.status, -1) << "did not end normally";
        EXPECT_TRUE(r.err.contains(QStringLiteral("repetid"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.option))) << r.err.toStdString();
    }
}

}  // namespace
