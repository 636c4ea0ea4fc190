#include "data/LogDiario.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <sys/stat.h>
#include <QTemporaryDir>

namespace {

class SaveLogTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QDateTime agora{QDate(2024, 3, 5), QTime(7, 8, 9)};
    QString pasta() const { return tmp.path() + QStringLiteral("/a/b/LogPDV"); }
    TLogDiario log() { return TLogDiario(pasta(), [this] { return agora; }); }
    QByteArray ler(const QString& nome) const
    {
        QFile f(pasta() + u'/' + nome);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST_F(SaveLogTest, FileNamesByNomeAndDay)
{
    log().Gravar(QStringLiteral("um"), QString());
    log().Gravar(QStringLiteral("dois"), QStringLiteral("Carga"));
    EXPECT_EQ(ler(QStringLiteral("Notificacoes_240305.txt")), QByteArray("05/03/2024 07:08:09 - um\r\n"));
    EXPECT_EQ(ler(QStringLiteral("Carga240305.txt")), QByteArray("05/03/2024 07:08:09 - dois\r\n"));
    EXPECT_EQ(QDir(pasta()).entryList(QDir::Files).size(), 2);
}

TEST_F(SaveLogTest, LineFormatsByMarker)
{
    struct Caso {
        const char* msg;
        const char* linhas;
    };
    const Caso casos[] = {
        {"INICIO da carga", "INICIO da carga\r\n"},
        {"carga FIM", "carga FIM\r\n\r\n"},
        {"FIM e INICIO", "FIM e INICIO\r\n"},  // the start marker wins: no empty line
        {"inicio em minusculas", "05/03/2024 07:08:09 - inicio em minusculas\r\n"},
        {"fim em minusculas", "05/03/2024 07:08:09 - fim em minusculas\r\n"},
        {"xINICIOx", "xINICIOx\r\n"},
        {"", "05/03/2024 07:08:09 - \r\n"},
    };
    QByteArray esperado;
    for (const Caso& c : casos) {
        log().Gravar(QString::fromUtf8(c.msg), QStringLiteral("L"));
        esperado += c.linhas;
    }
    EXPECT_EQ(ler(QStringLiteral("L240305.txt")), esperado);
}

TEST_F(SaveLogTest, AppendsWithinADayAndStartsANewFileNextDay)
{
    agora = QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59));
    log().Gravar(QStringLiteral("a"), QString());
    log().Gravar(QStringLiteral("b"), QString());
    agora = QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0));
    log().Gravar(QStringLiteral("c"), QString());
    EXPECT_EQ(ler(QStringLiteral("Notificacoes_241231.txt")),
              QByteArray("31/12/2024 23:59:59 - a\r\n31/12/2024 23:59:59 - b\r\n"));
    EXPECT_EQ(ler(QStringLiteral("Notificacoes_250101.txt")), QByteArray("01/01/2025 00:00:00 - c\r\n"));
}

TEST_F(SaveLogTest, WrittenInTheAnsiCodePage)
{
    log().Gravar(QStringLiteral("Câmara ação"), QStringLiteral("L"));
    EXPECT_EQ(ler(QStringLiteral("L240305.txt")), QByteArray("05/03/2024 07:08:09 - C\xe2mara a\xe7\xe3o\r\n"));
}

TEST_F(SaveLogTest, UncreatableFolderIsSilentUnopenableFileThrows)
{
    // A plain file where a folder should be: the folder cannot be created.
    QFile bloqueio(tmp.path() + QStringLiteral("/arquivo"));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    TLogDiario semPasta(tmp.path() + QStringLiteral("/arquivo/LogPDV"), [this] { return agora; });
    EXPECT_NO_THROW(semPasta.Gravar(QStringLiteral("x"), QString()));
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("/arquivo/LogPDV")));

    // A folder where the day's file should be: opening it fails with an I/O error.
    ASSERT_TRUE(QDir().mkpath(pasta() + QStringLiteral("/Notificacoes_240305.txt")));
    EXPECT_THROW(log().Gravar(QStringLiteral("x"), QString()), std::runtime_error);
}

// A disk that fills up while the line is written: an I/O error, and the lines
// logged before stay exactly as they were, with no stray file beside them.
TEST_F(SaveLogTest, FullDiskThrowsAndKeepsTheDaysLines)
{
    log().Gravar(QStringLiteral("primeira linha do dia"), QStringLiteral("L"));
    const QByteArray antes = ler(QStringLiteral("L240305.txt"));
    {
        testsupport::FileSizeLimit disco(antes.size() + 4);
        EXPECT_THROW(log().Gravar(QStringLiteral("segunda linha, que não cabe"), QStringLiteral("L")),
                     std::runtime_error);
    }
    EXPECT_EQ(ler(QStringLiteral("L240305.txt")).toStdString(), antes.toStdString());
    EXPECT_EQ(QDir(pasta()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("L240305.txt")});
    // With room again the next line is appended as usual.
    log().Gravar(QStringLiteral("terceira"), QStringLiteral("L"));
    EXPECT_EQ(ler(QStringLiteral("L240305.txt")).toStdString(),
              (antes + "05/03/2024 07:08:09 - terceira\r\n").toStdString());
}

// The day's file is taken for what its name is: a link to a file elsewhere
// keeps the link and appends to that file (replaced whole, as a plain file
// is); a FIFO (a log collector) receives the new line only and stays a FIFO.
TEST_F(SaveLogTest, LinkedDaysFileIsAppendedThroughTheLink)
{
    ASSERT_TRUE(QDir().mkpath(pasta()));
    const QString alvo = tmp.path() + QStringLiteral("/arquivo-central.txt");
    {
        QFile f(alvo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("linha antiga\r\n");
    }
    const QString link = pasta() + QStringLiteral("/L240305.txt");
    ASSERT_TRUE(QFile::link(alvo, link));
    log().Gravar(QStringLiteral("nova"), QStringLiteral("L"));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), alvo);
    QFile f(alvo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("linha antiga\r\n05/03/2024 07:08:09 - nova\r\n"));
}

TEST_F(SaveLogTest, FifoReceivesTheNewLineOnly)
{
    ASSERT_TRUE(QDir().mkpath(pasta()));
    const QString fifo = pasta() + QStringLiteral("/L240305.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess leitor;
    leitor.start(QStringLiteral("cat"), {fifo});
    ASSERT_TRUE(leitor.waitForStarted(10000));
    log().Gravar(QStringLiteral("para o coletor"), QStringLiteral("L"));
    ASSERT_TRUE(leitor.waitForFinished(60000));
    EXPECT_EQ(leitor.readAllStandardOutput(), QByteArray("05/03/2024 07:08:09 - para o coletor\r\n"));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(SaveLogFolder, DefaultIsLogPDVBesideTheExecutable)
{
    int argc = 1;
    char nome[] = "data_savelog_test";
    char* argv[] = {nome, nullptr};
    QCoreApplication app(argc, argv);
    EXPECT_EQ(TLogDiario().Pasta(), QCoreApplication::applicationDirPath() + QStringLiteral("/LogPDV/"));
}

}  // namespace
