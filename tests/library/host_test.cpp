// r08-host driving the real plug-in in a process of its own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

struct Saida {
    int status = -1;
    QStringList linhas;
    QString erros;
};

Saida rodarHost(const QStringList& argumentos, const QProcessEnvironment& extra = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& k : extra.keys())
        env.insert(k, extra.value(k));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("R08_BIN_DIR") + QStringLiteral("/r08-host"), argumentos);
    p.waitForFinished(60000);
    Saida s;
    s.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.linhas = QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    s.erros = QString::fromLocal8Bit(p.readAllStandardError());
    return s;
}

TEST(Host, CallsInOrderAndExitZeroWhenAllSucceed)
{
    for (const QStringList& extra : {QStringList{}, QStringList{QStringLiteral("--no-app")}}) {
        const Saida s = rodarHost(extra + QStringList{"LibExit", "LibExit", "Unload"});
        EXPECT_EQ(s.status, 0) << s.erros.toStdString();
        EXPECT_EQ(s.linhas, (QStringList{"Load: ok", "LibExit: ok", "LibExit: ok", "Unload: ok"}));
    }
}

TEST(Host, AFailingCallIsPrintedWithTheLibraryErrorAndGivesExitOne)
{
    QTemporaryDir tmp;
    const QString cfg = tmp.filePath(QStringLiteral("s.txt"));
    QFile f(cfg);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("SERVER NAME=nenhum\r\nDEFAULT COMPANY=10\r\n");
    f.close();
    const Saida s = rodarHost({"--settings", cfg, "DBSyncXE", "LibExit", "Unload"});
    EXPECT_EQ(s.status, 1);
    ASSERT_EQ(s.linhas.size(), 4) << s.linhas.join(u'\n').toStdString();
    EXPECT_TRUE(s.linhas[1].startsWith(QStringLiteral("DBSyncXE: erro: "))) << s.linhas[1].toStdString();
    EXPECT_GT(s.linhas[1].size(), QStringLiteral("DBSyncXE: erro: ").size());
    EXPECT_EQ(s.linhas[2], QStringLiteral("LibExit: ok"));  // the error did not stick to the next call
    EXPECT_EQ(s.linhas[3], QStringLiteral("Unload: ok"));
}

TEST(Host, CommandsAfterUnloadAndUnknownCommandsFail)
{
    const Saida s = rodarHost({"Unload", "LibExit", "Bogus", "SetEmpresa=abc"});
    EXPECT_EQ(s.status, 1);
    ASSERT_EQ(s.linhas.size(), 5);
    EXPECT_EQ(s.linhas[1], QStringLiteral("Unload: ok"));
    EXPECT_TRUE(s.linhas[2].startsWith(QStringLiteral("LibExit: erro:")));
    EXPECT_TRUE(s.linhas[3].startsWith(QStringLiteral("Bogus: erro:")));
    EXPECT_TRUE(s.linhas[4].startsWith(QStringLiteral("SetEmpresa=abc: erro:")));
}

TEST(Host, MissingLibraryIsReported)
{
    const Saida s = rodarHost({"--library", "/nonexistent/libr08.so", "LibExit"});
    EXPECT_EQ(s.status, 1);
    ASSERT_FALSE(s.linhas.isEmpty());
    EXPECT_TRUE(s.linhas[0].startsWith(QStringLiteral("Load: erro:")));
}

}  // namespace
