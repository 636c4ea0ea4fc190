// Where r08-report's --pdf points decides how the map is written. The rule
// each row is an instance of: the target is taken for what it is once the
// path is followed — a regular file (or a free name) is replaced whole by a
// rename, never rewritten in place; a device, FIFO or standard output receives
// the complete file in place and stays what it was; anything else is refused
// with status 1 and nothing changes. And the exit status is the writer's own
// result, whatever stands at the path afterwards.
#include "ChamberFormDatabase.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace chamberform;

namespace {

struct Run {
    int exitCode = -1;
    QString err;
    QByteArray out;
};

struct FileKind {
    bool exists = false;
    mode_t type = 0;
    ino_t inode = 0;
    QString linkTarget;
};

FileKind kindOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, st.st_mode & S_IFMT, st.st_ino, QFile::symLinkTarget(path)};
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// pdfinfo's verdict on bytes: the page count, or -1 when it is no whole PDF.
int pdfPagesOf(const QByteArray& bytes)
{
    QProcess info;
    info.start("pdfinfo", {"-"});
    if (!info.waitForStarted(10000))
        return -1;
    info.write(bytes);
    info.closeWriteChannel();
    if (!info.waitForFinished(60000) || info.exitCode() != 0)
        return -1;
    const auto m = QRegularExpression("(?m)^Pages: +(\\d+)$").match(QString::fromUtf8(info.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A whole PDF ends with its end-of-file marker; a cut one does not.
bool wholePdf(const QByteArray& bytes)
{
    return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF") && pdfPagesOf(bytes) > 0;
}

QString pdfTextOf(const QString& path)
{
    QProcess p;
    p.start("pdftotext", {path, "-"});
    return p.waitForFinished(60000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

}  // namespace

class R08ReportTargetsTest : public QObject {
    Q_OBJECT
    QString settings_;
    QString db_;
    QTemporaryDir dir_;

    QStringList args(const QString& pdf, const QStringList& extra = {}) const
    {
        return QStringList{"--settings", settings_, "--line", "10", "--date", "05/03/2026", "--pdf", pdf} + extra;
    }

    // `asNobody`: the run drops root for the unprivileged account (uid and gid 65534).
    void prepare(QProcess& p, rlim_t diskRoom = 0, bool asNobody = false) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("R08_DRIVER", "SQLiteOra");
        env.insert("R08_ROLE_PASSWORD", testRolePassword());
        if (asNobody)
            env.insert("XDG_RUNTIME_DIR", QDir::tempPath());
        p.setProcessEnvironment(env);
        p.setChildProcessModifier([diskRoom, asNobody] {
            if (diskRoom)
                testsupport::capFileSize(diskRoom);
            if (asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(97);
        });
    }

    QString program() const { return qEnvironmentVariable("R08_BIN_DIR") + "/r08-report"; }

    Run run(const QStringList& arguments, rlim_t diskRoom = 0, bool asNobody = false) const
    {
        QProcess p;
        prepare(p, diskRoom, asNobody);
        p.start(program(), arguments);
        Run r;
        if (!p.waitForFinished(120000))
            return r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        r.out = p.readAllStandardOutput();
        return r;
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        db_ = writeTinyDay("report_targets.db", false);
        const QString db = db_;
        settings_ = QDir::current().absoluteFilePath("settings_targets.txt");
        QFile f(settings_);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(("SERVER NAME=" + db + "\nUSER NAME=inspetor\nDEFAULT COMPANY=1\n").toUtf8());
    }

    // A regular file is replaced by a rename: a reader that held the old file
    // open still reads the old bytes, and no temporary file is left beside it.
    void regularFileIsReplacedWhole()
    {
        const QString pdf = path("regular/mapa.pdf");
        QVERIFY(QDir().mkpath(QFileInfo(pdf).path()));
        const QByteArray yesterday = "o mapa de ontem";
        {
            QFile old(pdf);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(yesterday);
        }
        QFile holder(pdf);
        QVERIFY(holder.open(QIODevice::ReadOnly));
        const ino_t before = kindOf(pdf).inode;
        const Run r = run(args(pdf));
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(r.out, (pdf + "\n").toLocal8Bit());
        QVERIFY(wholePdf(contents(pdf)));
        QVERIFY(kindOf(pdf).inode != before);
        QCOMPARE(holder.readAll(), yesterday);
        QCOMPARE(QDir(QFileInfo(pdf).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"mapa.pdf"});
    }

    // Failures of every kind: status 1, a message naming the file and saying
    // why, and the target exactly as it was (the old file's bytes, the folder,
    // the link), with nothing left beside it.
    void refusedAndFailedTargetsChangeNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("disk full over an old file") << "full" << "Não foi possível gravar o arquivo";
        QTest::newRow("missing folder") << "missing folder" << "não existe";
        QTest::newRow("directory") << "directory" << "é uma pasta";
        QTest::newRow("read-only folder") << "read-only folder" << "sem permissão";
        QTest::newRow("read-only file") << "read-only file" << "sem permissão";
        QTest::newRow("dangling link into a missing folder") << "dangling nowhere" << "não existe";
    }

    void refusedAndFailedTargetsChangeNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QString folder = path("fail-" + QString(kind).replace(' ', '-'));
        rlim_t room = 0;
        bool asNobody = false;
        if (kind == "read-only folder" && ::geteuid() == 0) {
            // Root writes through any mode bits: the run drops to the unprivileged
            // account instead, with the folder root's own (0755).
            folder = QDir::current().absoluteFilePath("pasta-de-root");
            QDir(folder).removeRecursively();
            asNobody = true;
        }
        QVERIFY(QDir().mkpath(folder));
        QString pdf = folder + "/mapa.pdf";
        const QByteArray yesterday = "o mapa de ontem, que fica";
        auto writeOld = [&] {
            QFile old(pdf);
            return old.open(QIODevice::WriteOnly) && old.write(yesterday) == yesterday.size();
        };
        if (kind == "full") {
            QVERIFY(writeOld());
            room = 8192;
        } else if (kind == "missing folder") {
            pdf = folder + "/nao/existe/mapa.pdf";
        } else if (kind == "directory") {
            QVERIFY(QDir().mkpath(pdf));
        } else if (kind == "read-only folder" || kind == "read-only file") {
            if (asNobody) {
                QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                          QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                                          QFile::ExeGroup));
            } else if (::geteuid() == 0) {
                // Root writes through any mode bits; a read-only kernel
                // attribute is a file that root cannot write either.
                pdf = "/sys/kernel/uevent_seqnum";
                if (!QFileInfo::exists(pdf))
                    QSKIP("run as root without /sys: no file that root cannot write to try");
            } else if (kind == "read-only file") {
                QVERIFY(writeOld());
                QVERIFY(QFile::setPermissions(pdf, QFile::ReadOwner));
            } else {
                QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            }
        } else if (kind == "dangling nowhere") {
            QVERIFY(QFile::link(folder + "/nao/existe/alvo.pdf", pdf));
        }
        const FileKind before = kindOf(pdf);
        const QByteArray bytesBefore = before.type == S_IFREG ? contents(pdf) : QByteArray();
        const QStringList filesBefore = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

        const Run r = run(args(pdf), room, asNobody);
        if (!asNobody)
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY2(r.err.contains(pdf), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        const FileKind after = kindOf(pdf);
        QCOMPARE(after.exists, before.exists);
        QCOMPARE(after.type, before.type);
        QCOMPARE(after.inode, before.inode);
        QCOMPARE(after.linkTarget, before.linkTarget);
        if (before.type == S_IFREG && !pdf.startsWith("/sys/"))  // a kernel counter changes by itself
            QCOMPARE(contents(pdf), bytesBefore);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), filesBefore);
    }

    // A link is followed: the link stays a link to the same name, and the file
    // at its end (old or not yet there) is the new map.
    void symbolicLinksAreFollowed_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<bool>("chain");
        QTest::newRow("link to a file") << true << false;
        QTest::newRow("dangling link") << false << false;
        QTest::newRow("link to a link to a file") << true << true;
    }

    void symbolicLinksAreFollowed()
    {
        QFETCH(bool, targetExists);
        QFETCH(bool, chain);
        const QString folder = path(QStringLiteral("links-%1-%2").arg(targetExists).arg(chain));
        QVERIFY(QDir().mkpath(folder + "/arquivo"));
        const QString target = folder + "/arquivo/mapa-real.pdf";
        if (targetExists) {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("o mapa de ontem");
        }
        const QString link = folder + "/mapa.pdf";
        if (chain) {
            QVERIFY(QFile::link("arquivo/mapa-real.pdf", folder + "/meio.pdf"));
            QVERIFY(QFile::link("meio.pdf", link));
        } else {
            QVERIFY(QFile::link("arquivo/mapa-real.pdf", link));
        }
        const FileKind linkBefore = kindOf(link);
        const ino_t targetBefore = kindOf(target).inode;

        const Run r = run(args(link));
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const FileKind linkAfter = kindOf(link);
        QCOMPARE(linkAfter.type, mode_t(S_IFLNK));
        QCOMPARE(linkAfter.inode, linkBefore.inode);
        QCOMPARE(linkAfter.linkTarget, linkBefore.linkTarget);
        QCOMPARE(kindOf(target).type, mode_t(S_IFREG));
        if (targetExists)
            QVERIFY(kindOf(target).inode != targetBefore);  // replaced by a rename, not rewritten
        QVERIFY(wholePdf(contents(target)));
        QCOMPARE(QDir(folder + "/arquivo").entryList(QDir::Files | QDir::Hidden), QStringList{"mapa-real.pdf"});
    }

    // A FIFO: the reader started first gets the whole file, and the FIFO stays a FIFO.
    void fifoReceivesTheWholeFile()
    {
        const QString fifo = path("saida.fifo");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QProcess reader;
        reader.start("cat", {fifo});
        QVERIFY(reader.waitForStarted(10000));
        const Run r = run(args(fifo));
        QVERIFY(reader.waitForFinished(120000));
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(wholePdf(reader.readAllStandardOutput()));
        QCOMPARE(kindOf(fifo).type, mode_t(S_IFIFO));
    }

    // A FIFO whose reader comes later: the writer waits for it, as any writer of a FIFO does.
    void fifoWaitsForItsReader()
    {
        const QString fifo = path("tardio.fifo");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QProcess writer;
        prepare(writer);
        writer.start(program(), args(fifo));
        QVERIFY(writer.waitForStarted(10000));
        QProcess reader;
        reader.start("cat", {fifo});
        QVERIFY(reader.waitForFinished(120000));
        QVERIFY(writer.waitForFinished(120000));
        QVERIFY2(writer.exitCode() == 0, writer.readAllStandardError().constData());
        QVERIFY(wholePdf(reader.readAllStandardOutput()));
    }

    // A reader that stops early: the writer says the file was not delivered and
    // exits 1 (no silent death by SIGPIPE). The FIFO's buffer is made smaller
    // than the map, so the writer is still writing when the reader leaves.
    void fifoReaderLeavingEarlyIsAFailure()
    {
        const QString fifo = path("curto.fifo");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        // Read-write, so opening does not wait for the writer.
        const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(reader >= 0);
        QVERIFY(::fcntl(reader, F_SETPIPE_SZ, 4096) >= 0);
        QProcess writer;
        prepare(writer);
        writer.start(program(), args(fifo));
        QVERIFY(writer.waitForStarted(10000));
        char head[100];
        qsizetype got = 0;
        while (got < qsizetype(sizeof head)) {
            const ssize_t n = ::read(reader, head + got, sizeof head - size_t(got));
            if (n <= 0)
                break;
            got += n;
        }
        ::close(reader);  // the only reader leaves with the rest unread
        QCOMPARE(got, qsizetype(sizeof head));
        QVERIFY(QByteArray(head, 5) == "%PDF-");
        QVERIFY(writer.waitForFinished(120000));
        QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(writer.readAllStandardError());
        QVERIFY2(err.contains("fechou"), qPrintable(err));
        QVERIFY2(err.contains(fifo), qPrintable(err));
    }

    // A local socket: the listener receives the whole file.
    void socketReceivesTheWholeFile()
    {
        const QString name = path("saida.sock");
        QLocalServer server;
        server.setSocketOptions(QLocalServer::UserAccessOption);
        QVERIFY(server.listen(name));
        QProcess writer;
        prepare(writer);
        writer.start(program(), args(name));
        QVERIFY(server.waitForNewConnection(120000));
        QLocalSocket* s = server.nextPendingConnection();
        QByteArray received;
        // Read until the writer closes its end (an upper bound, not a pace).
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 120000) {
            if (!s->waitForReadyRead(1000) && s->state() != QLocalSocket::ConnectedState)
                break;
            received += s->readAll();
        }
        received += s->readAll();
        QVERIFY(writer.waitForFinished(120000));
        QVERIFY2(writer.exitCode() == 0, writer.readAllStandardError().constData());
        QVERIFY(wholePdf(received));
        QCOMPARE(kindOf(name).type, mode_t(S_IFSOCK));
    }

    // Character devices (made here with mknod, which needs root): the null
    // device takes the file and stays a device; the full device refuses it,
    // which is reported.
    void characterDevicesStayDevices_data()
    {
        QTest::addColumn<int>("minorNumber");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("null (1,3)") << 3 << 0 << QString();
        QTest::newRow("full (1,7)") << 7 << 1 << "o disco está cheio";
    }

    void characterDevicesStayDevices()
    {
        QFETCH(int, minorNumber);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QString device = path(QStringLiteral("dispositivo-%1").arg(minorNumber));
        if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, unsigned(minorNumber))) != 0)
            QSKIP(qPrintable(QStringLiteral("mknod needs root (or CAP_MKNOD); character device not tried: %1")
                                 .arg(QString::fromLocal8Bit(strerror(errno)))));
        const struct stat before = [&] {
            struct stat st {};
            ::lstat(QFile::encodeName(device).constData(), &st);
            return st;
        }();
        const Run r = run(args(device));
        QVERIFY2(r.exitCode == exitCode, qPrintable(r.err));
        if (!message.isEmpty())
            QVERIFY2(r.err.contains(message), qPrintable(r.err));
        struct stat after {};
        QVERIFY(::lstat(QFile::encodeName(device).constData(), &after) == 0);
        QVERIFY(S_ISCHR(after.st_mode));
        QCOMPARE(after.st_rdev, before.st_rdev);
        QCOMPARE(after.st_ino, before.st_ino);
    }

    // "-": the map on standard output, nothing else there, fit for a pipe.
    void dashWritesToStandardOutput()
    {
        const Run r = run(args("-"));
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(wholePdf(r.out));
        QVERIFY(!QFileInfo::exists("-"));

        QProcess writer, info;
        prepare(writer);
        writer.setStandardOutputProcess(&info);
        info.start("pdfinfo", {"-"});
        writer.start(program(), args("-"));
        QVERIFY(writer.waitForFinished(120000));
        QVERIFY(info.waitForFinished(60000));
        QCOMPARE(writer.exitCode(), 0);
        QCOMPARE(info.exitCode(), 0);
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("(?m)^Pages: +[1-9]")));
    }

    // Rule: a run started with standard streams closed writes nowhere it was not
    // told to. The numbers of closed streams would otherwise go to the next files
    // opened, and "-" or a message would be written into one of them.
    void closedStandardStreamsReceiveNothing_data()
    {
        QTest::addColumn<QString>("closing");  // the shell's redirections
        QTest::addColumn<bool>("toStandardOutput");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("output closed, map to -") << ">&-" << true << 1;
        QTest::newRow("all closed, map to -") << "<&- >&- 2>&-" << true << 1;
        QTest::newRow("output closed, map to a file") << ">&-" << false << 0;
        QTest::newRow("error closed, map to a file") << "2>&-" << false << 0;
        QTest::newRow("all closed, map to a file") << "<&- >&- 2>&-" << false << 0;
    }

    void closedStandardStreamsReceiveNothing()
    {
        QFETCH(QString, closing);
        QFETCH(bool, toStandardOutput);
        QFETCH(int, exitCode);
        const QString pdf = path("closed-streams.pdf");
        QFile::remove(pdf);
        const QByteArray dbBefore = contents(db_);
        const QByteArray settingsBefore = contents(settings_);
        QProcess p;
        prepare(p);
        p.start("/bin/sh", QStringList{"-c", "exec \"$0\" \"$@\" " + closing, program()} +
                               args(toStandardOutput ? "-" : pdf));
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), exitCode);
        QCOMPARE(contents(db_), dbBefore);
        QCOMPARE(contents(settings_), settingsBefore);
        QVERIFY(!QFileInfo::exists("-"));
        if (toStandardOutput) {
            QVERIFY(!QFileInfo::exists(pdf));
            const QString err = QString::fromLocal8Bit(p.readAllStandardError());
            if (!closing.contains("2>&-"))
                QVERIFY2(err.contains(QStringLiteral("a saída padrão está fechada")), qPrintable(err));
        } else {
            QVERIFY(wholePdf(contents(pdf)));
        }
    }

    // Two runs writing one path at the same time, many times over: the path
    // always holds one complete map, and the run whose map it is exited 0.
    // Both writes are complete and renamed into place, so both runs succeed;
    // the one renamed last is the one found there. The earlier check compared
    // the inode numbers before and after, which a freed inode reused defeats.
    void twoWritersOfOnePath()
    {
        const QString pdf = path("disputado.pdf");
        const QStringList signed_ = args(pdf, {"--assinaturas"});
        const QStringList plain = args(pdf);
        for (int i = 0; i < 50; ++i) {
            QProcess a, b;
            prepare(a);
            prepare(b);
            a.start(program(), signed_);
            b.start(program(), plain);
            QVERIFY(a.waitForFinished(120000) && b.waitForFinished(120000));
            const QString text = pdfTextOf(pdf);
            QVERIFY2(wholePdf(contents(pdf)), qPrintable(QStringLiteral("round %1").arg(i)));
            const bool aWon = text.contains("Inspetor da Rastreabilidade");
            QProcess& winner = aWon ? a : b;
            QVERIFY2(winner.exitCode() == 0, qPrintable(QStringLiteral("round %1: the run whose map is there "
                                                                       "exited %2: %3")
                                                            .arg(i)
                                                            .arg(winner.exitCode())
                                                            .arg(QString::fromLocal8Bit(winner.readAllStandardError()))));
            QVERIFY2(a.exitCode() == 0 && b.exitCode() == 0,
                     qPrintable(QStringLiteral("round %1: a complete write reported as failed").arg(i)));
            QCOMPARE(QDir(dir_.path()).entryList({"disputado*", ".disputado*"}, QDir::Files | QDir::Hidden),
                     QStringList{"disputado.pdf"});
        }
    }
};

QTEST_MAIN(R08ReportTargetsTest)
#include "test_r08_report_targets.moc"
