// One settings file, two programs: r08-host (which hands it to DBSyncXE) and
// r08-report read it the same way and come to the same outcome, for every
// kind of file a plant may point them at and for every DEFAULT COMPANY value.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace {

constexpr const char* kSenha = "ABC123DEF456GHI789JKL012MNO34";
constexpr const char* kDia = "05/03/2026";

struct Saida {
    int status = -1;
    QString saida;
    QString erros;
};

Saida rodar(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("R08_DRIVER"), QStringLiteral("SQLiteOra"));
    env.insert(QStringLiteral("R08_ROLE_PASSWORD"), QString::fromLatin1(kSenha));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("R08_BIN_DIR") + u'/' + programa, argumentos);
    Saida s;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return s;  // killed by a signal (SIGABRT on bad_alloc, SIGXFSZ, ...) counts as -1
    s.status = p.exitCode();
    s.saida = QString::fromLocal8Bit(p.readAllStandardOutput());
    s.erros = QString::fromLocal8Bit(p.readAllStandardError());
    return s;
}

class SettingsFile : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        pasta = new QTemporaryDir;
        // An accented folder: the path itself tests the encoding of SERVER NAME.
        QDir(pasta->path()).mkpath(QStringLiteral("Frigorífico Araguaína"));
        banco = pasta->filePath(QStringLiteral("Frigorífico Araguaína/demo.db"));
        QProcess gerador;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("R08_ROLE_PASSWORD"), QString::fromLatin1(kSenha));
        gerador.setProcessEnvironment(env);
        gerador.start(qEnvironmentVariable("R08_BIN_DIR") + QStringLiteral("/r08-demo-db"),
                      {QStringLiteral("--out"), banco, QStringLiteral("--carcasses"), QStringLiteral("10"),
                       QStringLiteral("--date"), QString::fromLatin1(kDia)});
        ASSERT_TRUE(gerador.waitForFinished(120000));
        ASSERT_EQ(gerador.exitCode(), 0) << gerador.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete pasta;
        pasta = nullptr;
    }

    static QString arquivo(const QString& nome, const QByteArray& bytes)
    {
        const QString caminho = pasta->filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return caminho;
    }

    // Both programs on one file. Success: DBSyncXE connected, and r08-report
    // wrote the day's map. Failure: the same reason, in Portuguese, from both.
    static void mesmoDesfecho(const QString& configuracoes, const QString& motivo)
    {
        SCOPED_TRACE(configuracoes.toStdString());
        const Saida host = rodar(QStringLiteral("r08-host"), {QStringLiteral("--settings"), configuracoes,
                                                              QStringLiteral("DBSyncXE"), QStringLiteral("LibExit")});
        const QString pdf = pasta->filePath(QStringLiteral("mapa.pdf"));
        QFile::remove(pdf);
        const Saida relatorio =
            rodar(QStringLiteral("r08-report"), {QStringLiteral("--settings"), configuracoes, QStringLiteral("--line"),
                                                 QStringLiteral("101"), QStringLiteral("--date"),
                                                 QString::fromLatin1(kDia), QStringLiteral("--pdf"), pdf});
        const std::string saidas = "\nr08-host:\n" + (host.saida + host.erros).toStdString() + "\nr08-report:\n" +
                                   (relatorio.saida + relatorio.erros).toStdString();
        if (motivo.isEmpty()) {
            EXPECT_EQ(host.status, 0) << saidas;
            EXPECT_TRUE(host.saida.contains(QStringLiteral("DBSyncXE: ok"))) << saidas;
            EXPECT_EQ(relatorio.status, 0) << saidas;
            EXPECT_TRUE(QFile::exists(pdf)) << saidas;
            return;
        }
        EXPECT_EQ(host.status, 1) << saidas;
        EXPECT_EQ(relatorio.status, 1) << saidas;
        EXPECT_TRUE((host.saida + host.erros).contains(motivo)) << saidas;
        EXPECT_TRUE(relatorio.erros.contains(motivo)) << saidas;
        EXPECT_FALSE(QFile::exists(pdf)) << saidas;
    }

    static QTemporaryDir* pasta;
    static QString banco;
};

QTemporaryDir* SettingsFile::pasta = nullptr;
QString SettingsFile::banco;

TEST_F(SettingsFile, EveryKindOfFileReadTheSameByBothPrograms)
{
    const QString linhas = QStringLiteral("SERVER NAME=%1\r\nUSER NAME=zolta\r\nPASSWORD=x\r\nDEFAULT COMPANY=1\r\n")
                               .arg(banco);
    QByteArray binario(4096, Qt::Uninitialized);
    QRandomGenerator gerador(29);
    for (char& c : binario)
        c = static_cast<char>(gerador.bounded(256));
    binario[0] = '\x01';  // a control byte early, whatever the generator gives
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray validas = linhas.toUtf8();
    struct Caso {
        QString arquivo;
        QString motivo;  // empty: read and connected
    };
    const Caso casos[] = {
        {arquivo(QStringLiteral("utf8.txt"), validas), {}},
        {arquivo(QStringLiteral("utf8-bom.txt"), "\xEF\xBB\xBF" + validas), {}},
        {arquivo(QStringLiteral("latin1.txt"), linhas.toLatin1()), {}},
        {arquivo(QStringLiteral("lf.txt"), QString(linhas).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8()),
         {}},
        {arquivo(QStringLiteral("espacos.txt"),
                 QStringLiteral(" SERVER NAME = %1 \r\nUSER NAME\t=\tzolta\r\nDEFAULT COMPANY = 1 \r\n").arg(banco).toUtf8()),
         {}},
        {arquivo(QStringLiteral("enorme.txt"), validas + QByteArray(4 << 20, '#')), QStringLiteral("tem mais de 16 KB")},
        {QStringLiteral("/dev/zero"), QStringLiteral("tem mais de 16 KB")},
        {arquivo(QStringLiteral("binario.bin"), binario), QStringLiteral("dados binários")},
        {arquivo(QStringLiteral("utf16.txt"), utf16(linhas)), QStringLiteral("UTF-16")},
        {arquivo(QStringLiteral("vazio.txt"), QByteArray()), QStringLiteral("falta a linha SERVER NAME=")},
        {pasta->filePath(QStringLiteral("nao-existe.txt")), QStringLiteral("não existe")},
    };
    for (const Caso& c : casos)
        mesmoDesfecho(c.arquivo, c.motivo);
}

// Rule: DEFAULT COMPANY is a positive whole number of a company in the
// database, or the run is refused; before, each of these printed company 1's
// map with status 0.
TEST_F(SettingsFile, CompanyValuesOtherThanAnExistingCompanyAreRefusedByBoth)
{
    const QString recusa = QStringLiteral("Informe o código de uma empresa cadastrada");
    const std::pair<const char*, bool> casos[] = {
        {"1", true},       {"abc", false}, {"999", false}, {"-1", false},  {"nan", false}, {"inf", false},
        {"1e308", false},  {"0x1", false}, {"", false},    {"0", false},   {"1.0", false},
    };
    int n = 0;
    for (const auto& [valor, aceito] : casos) {
        const QString caminho = arquivo(QStringLiteral("empresa%1.txt").arg(n++),
                                        QStringLiteral("SERVER NAME=%1\r\nDEFAULT COMPANY=%2\r\n")
                                            .arg(banco, QString::fromLatin1(valor))
                                            .toUtf8());
        mesmoDesfecho(caminho, aceito ? QString() : recusa);
    }
}

// Rule: a SERVER NAME that names a file which is no database says so, and
// what to correct, in both programs (before, the driver's English text or a
// missing role table was all the operator saw).
TEST_F(SettingsFile, AServerNameThatIsNoDatabaseIsToldAsSuch)
{
    const QString vazio = arquivo(QStringLiteral("vazio.db"), QByteArray());
    const QString texto = arquivo(QStringLiteral("texto.db"), QByteArray("isto é um texto, não um banco\n"));
    for (const QString& banco : {vazio, texto}) {
        const QString caminho = arquivo(QStringLiteral("aponta-%1.txt").arg(QFileInfo(banco).baseName()),
                                        QStringLiteral("SERVER NAME=%1\r\nDEFAULT COMPANY=1\r\n").arg(banco).toUtf8());
        mesmoDesfecho(caminho, QStringLiteral("informado em SERVER NAME, não é um banco de dados do R08"));
        QFile f(banco);
        EXPECT_EQ(f.size(), banco == vazio ? 0 : 32) << "the file was changed";
    }
}

// Rule: a SERVER NAME that leads to no file says why (no such file, no such
// folder, a folder) and what to correct, in both programs.
TEST_F(SettingsFile, AServerNameThatLeadsNowhereSaysWhy)
{
    const std::pair<QString, QString> casos[] = {
        {pasta->filePath(QStringLiteral("digitado_errado.db")), QStringLiteral("o arquivo não existe")},
        {pasta->filePath(QStringLiteral("nao/existe.db")),
         QStringLiteral("a pasta %1 não existe").arg(pasta->filePath(QStringLiteral("nao")))},
        {pasta->path(), QStringLiteral("é uma pasta, não um arquivo")},
    };
    int n = 0;
    for (const auto& [servidor, motivo] : casos) {
        const QString caminho = arquivo(QStringLiteral("nenhum%1.txt").arg(n++),
                                        QStringLiteral("SERVER NAME=%1\r\nDEFAULT COMPANY=1\r\n").arg(servidor).toUtf8());
        mesmoDesfecho(caminho, QStringLiteral("Banco de dados não encontrado: %1 (%2). Confira SERVER NAME nas "
                                              "configurações")
                                   .arg(servidor, motivo));
    }
}

// Rule: a file-size limit (ulimit -f) never kills r08-report without a word:
// the write past it fails (EFBIG) and the run ends with status 1 and a message
// naming the file, instead of dying of SIGXFSZ.
TEST_F(SettingsFile, AFileSizeLimitIsAMessageNotADeath)
{
    const QString configuracoes = arquivo(QStringLiteral("limite.txt"),
                                          QStringLiteral("SERVER NAME=%1\r\nDEFAULT COMPANY=1\r\n").arg(banco).toUtf8());
    const QString pdf = pasta->filePath(QStringLiteral("limitado.pdf"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("R08_DRIVER"), QStringLiteral("SQLiteOra"));
    env.insert(QStringLiteral("R08_ROLE_PASSWORD"), QString::fromLatin1(kSenha));
    p.setProcessEnvironment(env);
    // The shell sets the limit and hands over; SIGXFSZ keeps its default action.
    p.start(QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("ulimit -f 16; exec \"$0\" \"$@\""),
             qEnvironmentVariable("R08_BIN_DIR") + QStringLiteral("/r08-report"), QStringLiteral("--settings"),
             configuracoes, QStringLiteral("--line"), QStringLiteral("101"), QStringLiteral("--date"),
             QString::fromLatin1(kDia), QStringLiteral("--pdf"), pdf});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString erros = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "killed by a signal: " << erros.toStdString();
    EXPECT_EQ(p.exitCode(), 1) << erros.toStdString();
    EXPECT_TRUE(erros.contains(QStringLiteral("limitado.pdf"))) << erros.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
}

}  // namespace
