// r08-host driving the real plug-in in a process of its own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <sqlite3.h>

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
    // Shown as the standard error message too: on stderr when there is no display.
    EXPECT_TRUE(s.erros.contains(QStringLiteral("r08: ") + s.linhas[1].mid(16))) << s.erros.toStdString();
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

// A generated demo host database and settings that point at it.
class HostDemo : public ::testing::Test {
protected:
    static constexpr const char* kSenha = "ABC123DEF456GHI789JKL012MNO34";

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        banco = tmp.filePath(QStringLiteral("demo.db"));
        QProcess gerador;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("R08_ROLE_PASSWORD"), QString::fromLatin1(kSenha));
        gerador.setProcessEnvironment(env);
        gerador.start(qEnvironmentVariable("R08_BIN_DIR") + QStringLiteral("/r08-demo-db"),
                      {QStringLiteral("--out"), banco, QStringLiteral("--carcasses"), QStringLiteral("10")});
        ASSERT_TRUE(gerador.waitForFinished(60000));
        ASSERT_EQ(gerador.exitCode(), 0) << gerador.readAllStandardError().toStdString();
        configuracoes = tmp.filePath(QStringLiteral("settings.txt"));
        QFile f(configuracoes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SERVER NAME=" + banco.toLocal8Bit() + "\r\nUSER NAME=zolta\r\nPASSWORD=x\r\nDEFAULT COMPANY=1\r\n");
    }
    QProcessEnvironment ambiente(const QString& senha) const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("R08_DRIVER"), QStringLiteral("SQLiteOra"));
        env.insert(QStringLiteral("R08_ROLE_PASSWORD"), senha);
        return env;
    }

    QTemporaryDir tmp;
    QString banco;
    QString configuracoes;
};

TEST_F(HostDemo, FullSessionAgainstTheDemoDatabaseExitsZero)
{
    for (const QStringList& extra : {QStringList{}, QStringList{QStringLiteral("--no-app")}}) {
        const Saida s = rodarHost(extra + QStringList{"--settings", configuracoes, "DBSyncXE", "SetEmpresa=2", "DBSyncXE",
                                                      "LibExit", "LibExit", "Unload"},
                                  ambiente(QString::fromLatin1(kSenha)));
        EXPECT_EQ(s.status, 0) << s.linhas.join(u'\n').toStdString() << s.erros.toStdString();
        EXPECT_EQ(s.linhas, (QStringList{"Load: ok", "DBSyncXE: ok", "SetEmpresa=2: ok", "DBSyncXE: ok", "LibExit: ok",
                                         "LibExit: ok", "Unload: ok"}));
    }
}

// A host that exits without LibExit or unloading: the process still ends cleanly.
TEST_F(HostDemo, ExitWithoutLibExitOrUnload)
{
    for (const QStringList& extra : {QStringList{}, QStringList{QStringLiteral("--no-app")}}) {
        const Saida s = rodarHost(extra + QStringList{"--settings", configuracoes, "DBSyncXE"},
                                  ambiente(QString::fromLatin1(kSenha)));
        EXPECT_EQ(s.status, 0) << s.erros.toStdString();
        EXPECT_EQ(s.linhas, (QStringList{"Load: ok", "DBSyncXE: ok"}));
    }
}

TEST_F(HostDemo, WrongOrMissingRolePasswordIsAClearErrorThatNeverShowsThePassword)
{
    const QString errada = QStringLiteral("SENHAERRADA123");
    Saida s = rodarHost({"--settings", configuracoes, "DBSyncXE", "LibExit", "Unload"}, ambiente(errada));
    EXPECT_EQ(s.status, 1);
    ASSERT_GE(s.linhas.size(), 2);
    EXPECT_TRUE(s.linhas[1].contains(QStringLiteral("ORA-01979"))) << s.linhas[1].toStdString();
    // In Portuguese, naming the setting to correct.
    EXPECT_TRUE(s.linhas[1].startsWith(QStringLiteral("DBSyncXE: erro: O banco de dados recusou a senha do papel")))
        << s.linhas[1].toStdString();
    EXPECT_TRUE(s.linhas[1].contains(QStringLiteral("R08_ROLE_PASSWORD"))) << s.linhas[1].toStdString();
    EXPECT_FALSE((s.linhas.join(u'\n') + s.erros).contains(errada));
    EXPECT_EQ(s.linhas.value(2), QStringLiteral("LibExit: ok"));

    s = rodarHost({"--settings", configuracoes, "DBSyncXE"}, ambiente(QString()));
    EXPECT_EQ(s.status, 1);
    EXPECT_TRUE(s.linhas.value(1).contains(QStringLiteral("R08_ROLE_PASSWORD"))) << s.linhas.value(1).toStdString();

    // A password that would change the statement is refused without being repeated.
    const QString injecao = QStringLiteral("x\" OR ROLE=ALL");
    s = rodarHost({"--settings", configuracoes, "DBSyncXE"}, ambiente(injecao));
    EXPECT_EQ(s.status, 1);
    EXPECT_TRUE(s.linhas.value(1).contains(QStringLiteral("ZOLTA_USER"))) << s.linhas.value(1).toStdString();
    EXPECT_FALSE((s.linhas.join(u'\n') + s.erros).contains(injecao));
}

// Odd call orders: after LibExit every export refuses with the same clear text,
// a second LibExit does nothing, and nothing blocks or crashes the host.
TEST_F(HostDemo, AfterLibExitEveryExportRefuses)
{
    const QString finalizada = QStringLiteral("A biblioteca R08 já foi finalizada (LibExit)");
    struct Caso {
        QStringList comandos;
        QStringList esperado;  // "ok", or the start of the error text
    };
    const Caso casos[] = {
        {{"DBSyncXE", "LibExit", "Open=modal", "Open=nonmodal", "SetEmpresa=2", "DBSyncXE", "LibExit", "Unload"},
         {"ok", "ok", finalizada, finalizada, finalizada, finalizada, "ok", "ok"}},
        {{"LibExit", "Open=nonmodal", "DBSyncXE", "LibExit"}, {"ok", finalizada, finalizada, "ok"}},
        // A window left open by the host when it releases and unloads the library.
        {{"DBSyncXE", "Open=nonmodal", "LibExit", "Open=nonmodal", "Unload"}, {"ok", "ok", "ok", finalizada, "ok"}},
        {{"DBSyncXE", "Open=nonmodal", "Open=nonmodal", "Unload"}, {"ok", "ok", "ok", "ok"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.comandos.join(u' ').toStdString());
        const Saida s = rodarHost(QStringList{"--settings", configuracoes} + c.comandos,
                                  ambiente(QString::fromLatin1(kSenha)));
        ASSERT_EQ(s.linhas.size(), c.comandos.size() + 1) << s.linhas.join(u'\n').toStdString() << s.erros.toStdString();
        for (int i = 0; i < c.comandos.size(); ++i) {
            const QString linha = s.linhas[i + 1];
            if (c.esperado[i] == QLatin1String("ok"))
                EXPECT_EQ(linha, c.comandos[i] + QStringLiteral(": ok"));
            else
                EXPECT_TRUE(linha.startsWith(c.comandos[i] + QStringLiteral(": erro: ") + c.esperado[i]))
                    << linha.toStdString();
        }
        EXPECT_EQ(s.status, c.esperado.contains(finalizada) ? 1 : 0);
    }
}

// An error while the report window opens reaches the host as a failed call with
// its text (and stderr), instead of a box that nobody on an offscreen host can
// answer while the export reports success.
TEST_F(HostDemo, AnErrorWhileOpeningTheWindowReachesTheHost)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(banco.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE LINHA_PRODUCAO", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // (A modal open is refused before any window on this screenless host: see
    // ModalOpenWithoutAScreenReturnsAnError.)
    for (const char* abrir : {"Open=nonmodal"}) {
        const QString comando = QString::fromLatin1(abrir);
        const Saida s = rodarHost({"--settings", configuracoes, "DBSyncXE", comando, "LibExit", "Unload"},
                                  ambiente(QString::fromLatin1(kSenha)));
        EXPECT_EQ(s.status, 1);
        ASSERT_EQ(s.linhas.size(), 5) << s.linhas.join(u'\n').toStdString() << s.erros.toStdString();
        EXPECT_TRUE(s.linhas[2].startsWith(comando + QStringLiteral(": erro: "))) << s.linhas[2].toStdString();
        EXPECT_TRUE(s.linhas[2].contains(QStringLiteral("LINHA_PRODUCAO"), Qt::CaseInsensitive)) << s.linhas[2].toStdString();
        EXPECT_TRUE(s.erros.contains(QStringLiteral("LINHA_PRODUCAO"), Qt::CaseInsensitive)) << s.erros.toStdString();
        EXPECT_EQ(s.linhas[3], QStringLiteral("LibExit: ok"));
    }
}

// Rule: SetEmpresa switches only to a company of the database given as a
// positive whole number; before, nan, -1 and 999 all returned success.
TEST_F(HostDemo, SetEmpresaRefusesAnythingButAnExistingCompany)
{
    const std::pair<const char*, bool> casos[] = {{"2", true},    {"nan", false}, {"-1", false}, {"999", false},
                                                  {"0", false},   {"1.5", false}, {"inf", false}, {"1e308", false}};
    QStringList comandos{"DBSyncXE"};
    for (const auto& [valor, aceito] : casos)
        comandos << QStringLiteral("SetEmpresa=%1").arg(QString::fromLatin1(valor));
    const Saida s = rodarHost(QStringList{"--settings", configuracoes} + comandos, ambiente(QString::fromLatin1(kSenha)));
    EXPECT_EQ(s.status, 1);
    ASSERT_EQ(s.linhas.size(), comandos.size() + 1) << s.linhas.join(u'\n').toStdString() << s.erros.toStdString();
    EXPECT_EQ(s.linhas[1], QStringLiteral("DBSyncXE: ok"));
    for (size_t i = 0; i < std::size(casos); ++i) {
        const QString linha = s.linhas[int(i) + 2];
        if (casos[i].second)
            EXPECT_EQ(linha, comandos[int(i) + 1] + QStringLiteral(": ok"));
        else
            EXPECT_TRUE(linha.startsWith(comandos[int(i) + 1] + QStringLiteral(": erro: ")) &&
                        linha.contains(QStringLiteral("Informe o código de uma empresa cadastrada")))
                << linha.toStdString();
    }
}

// Rule: a host nobody can answer never waits on a window. With no screen
// (this test runs offscreen) or R08_UNATTENDED=1, Open=modal returns an error
// that says a report window needs a screen, and the host goes on.
TEST_F(HostDemo, ModalOpenWithoutAScreenReturnsAnError)
{
    for (const char* desatendido : {"", "1"}) {
        SCOPED_TRACE(desatendido);
        QProcessEnvironment env = ambiente(QString::fromLatin1(kSenha));
        if (*desatendido)
            env.insert(QStringLiteral("R08_UNATTENDED"), QString::fromLatin1(desatendido));
        const Saida s = rodarHost({"--settings", configuracoes, "DBSyncXE", "Open=modal", "LibExit", "Unload"}, env);
        EXPECT_EQ(s.status, 1);
        ASSERT_EQ(s.linhas.size(), 5) << s.linhas.join(u'\n').toStdString() << s.erros.toStdString();
        EXPECT_TRUE(s.linhas[2].startsWith(QStringLiteral("Open=modal: erro: A janela do relatório precisa de uma tela")))
            << s.linhas[2].toStdString();
        EXPECT_EQ(s.linhas[3], QStringLiteral("LibExit: ok"));
        EXPECT_EQ(s.linhas[4], QStringLiteral("Unload: ok"));
    }
}

}  // namespace
