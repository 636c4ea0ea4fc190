#include "OutputFile.h"
#include "StandardStreams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Why the target is examined through the descriptor it is written to.
//
// Looking at a path (stat) and then writing to it (open) leaves a window in
// which someone can put a device or a link where the regular file was. So the
// path is opened first, write-only, without creating anything and without
// blocking (O_NONBLOCK: a FIFO with no reader fails with ENXIO instead of
// waiting), which has no effect on any kind of file: nothing is truncated,
// nothing is created. fstat() on that descriptor then tells what was really
// opened, symbolic links already followed by the kernel:
// - a character device, FIFO or socket is written through that same
//   descriptor: what was examined is what is written;
// - a regular file is replaced: the new contents go to a temporary file made
//   (O_EXCL) beside the final name read back from the descriptor itself
//   (/proc/self/fd), and rename(2) puts it in place. A rename writes into no
//   file; it only replaces a directory entry. The descriptor stays open until
//   then, so its inode cannot be freed and reused, and just before the rename
//   the name is looked at again: if it no longer holds a regular file (or
//   nothing), the write is refused. What remains between that look and the
//   rename is the swap of a directory entry by someone who may already replace
//   entries in that folder, and it can touch no device's contents.
// - open() failing with ENOENT means a free name or a dangling link: the
//   link's chain is followed by hand to the free name at its end, and that name
//   is created by the rename, as for any new file.

namespace io {

namespace {

QString errnoText(int e) { return writeErrorText(e); }

// SIGPIPE would end the process when the reader of a pipe goes away. While a
// stream is written the signal is held for this thread only (the host's own
// disposition is not touched); a SIGPIPE raised meanwhile is taken back
// before the mask is restored, and the write reports EPIPE instead.
class HeldSigpipe {
public:
    HeldSigpipe() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~HeldSigpipe() {
        if (!wasPending_) {
            sigset_t pending;
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                const timespec now{};
                while (sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
                }
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    HeldSigpipe(const HeldSigpipe&) = delete;
    HeldSigpipe& operator=(const HeldSigpipe&) = delete;

private:
    sigset_t pipe_{}, old_{};
    bool wasPending_ = false;
};

// A descriptor written in full: short writes are continued, EINTR retried.
class DescriptorDevice : public QIODevice {
public:
    explicit DescriptorDevice(int fd) : fd_(fd) {}
    ~DescriptorDevice() override { closeDescriptor(); }
    bool isSequential() const override { return true; }
    bool sync() {
        if (::fsync(fd_) == 0 || errno == EINVAL || errno == EROFS) return true;  // EINVAL: nothing to sync
        setErrorString(errnoText(errno));
        return false;
    }
    bool closeDescriptor() {
        if (fd_ < 0) return true;
        const int r = ::close(fd_);
        fd_ = -1;
        // EINTR after close leaves the descriptor closed on Linux; only a real
        // error (EIO, ENOSPC of a delayed write) says the bytes did not arrive.
        if (r != 0 && errno != EINTR) {
            setErrorString(errnoText(errno));
            return false;
        }
        return true;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        qint64 done = 0;
        while (done < size) {
            const ssize_t n = ::write(fd_, data + done, size_t(size - done));
            if (n < 0) {
                if (errno == EINTR) continue;
                setErrorString(errnoText(errno));
                return -1;
            }
            if (n == 0) {
                setErrorString(errnoText(EIO));
                return -1;
            }
            done += n;
        }
        return done;
    }

private:
    int fd_;
};

QString describe(mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("é uma pasta; indique um arquivo dentro dela");
    if (S_ISBLK(mode)) return QStringLiteral("é um dispositivo de blocos (disco); indique um arquivo");
    return QStringLiteral("não é um arquivo comum, um dispositivo de caracteres, um pipe nem um soquete");
}

// Connects to a local socket at `native`; -1 with errno set when it cannot.
int connectSocket(const QByteArray& native) {
    sockaddr_un address{};
    if (size_t(native.size()) >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    for (const int type : {SOCK_STREAM, SOCK_SEQPACKET}) {
        const int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
        const int e = errno;
        ::close(fd);
        errno = e;
        if (e != EPROTOTYPE) return -1;
    }
    return -1;
}

int openRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do fd = ::open(path, flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// The file a descriptor names, from the kernel's own record.
QString descriptorPath(int fd) {
    const QString link = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
    return link.endsWith(QLatin1String(" (deleted)")) ? QString() : link;
}

}  // namespace

QString writeErrorText(int e) {
    switch (e) {
    case EACCES:
    case EPERM: return QStringLiteral("sem permissão para gravar nesse local; escolha outra pasta ou peça acesso");
    case EROFS: return QStringLiteral("o disco é somente leitura; escolha outro local");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("o disco está cheio; libere espaço e tente de novo");
    case EFBIG: return QStringLiteral("o arquivo passou do tamanho máximo permitido; libere o limite ou escolha outro local");
    case ENOENT: return QStringLiteral("a pasta não existe; crie-a ou escolha outra");
    case ENOTDIR: return QStringLiteral("parte do caminho não é uma pasta");
    case EISDIR: return QStringLiteral("é uma pasta; indique um arquivo dentro dela");
    case ELOOP: return QStringLiteral("links simbólicos demais no caminho");
    case ENAMETOOLONG: return QStringLiteral("o nome é longo demais");
    case EPIPE: return QStringLiteral("quem lia a saída fechou-a antes do fim; o arquivo não foi entregue inteiro");
    case ECONNREFUSED: return QStringLiteral("ninguém atende no soquete");
    case ETXTBSY: return QStringLiteral("o arquivo está em uso por um programa");
    case EIO: return QStringLiteral("erro de entrada e saída no dispositivo");
    case ENXIO:
    case ENODEV: return QStringLiteral("o dispositivo não está disponível");
    default: return QStringLiteral("%1 (erro %2)").arg(QString::fromLocal8Bit(std::strerror(e))).arg(e);
    }
}

struct OutputFile::Impl {
    QString path;
    Kind kind = Kind::None;
    QString error;

    // Replaced
    int examined = -1;  // the regular file found there, held open until the rename; -1 for a new name
    struct stat examinedStat {};
    QString finalPath;
    QString temporaryPath;  // beside finalPath; removed unless renamed into place
    std::unique_ptr<DescriptorDevice> temporary;

    // Stream
    std::unique_ptr<DescriptorDevice> stream;
    std::unique_ptr<HeldSigpipe> heldSigpipe;

    ~Impl() {
        temporary.reset();
        if (!temporaryPath.isEmpty()) ::unlink(QFile::encodeName(temporaryPath).constData());
        if (examined >= 0) ::close(examined);
        stream.reset();
    }

    bool fail(const QString& why) {
        error = why;
        return false;
    }

    bool openStream(int fd) {
        // Written in full: a blocking descriptor, so a full pipe waits for its reader.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        heldSigpipe = std::make_unique<HeldSigpipe>();
        stream = std::make_unique<DescriptorDevice>(fd);
        stream->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        kind = Kind::Stream;
        return true;
    }

    // The temporary file: a new name beside the target (O_EXCL, so it is
    // this writer's own file), with the old file's permissions, or the
    // default ones (umask) for a new name.
    bool openReplaced(const QString& target) {
        finalPath = target;
        const QFileInfo info(target);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString candidate = info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                      QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                    QLatin1Char('0'));
            const QByteArray native = QFile::encodeName(candidate);
            const int fd = openRetrying(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd < 0) {
                if (errno == EEXIST) continue;
                return fail(errnoText(errno));
            }
            temporaryPath = candidate;
            if (examined >= 0) ::fchmod(fd, examinedStat.st_mode & 07777);
            temporary = std::make_unique<DescriptorDevice>(fd);
            temporary->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
            kind = Kind::Replaced;
            return true;
        }
        return fail(errnoText(EEXIST));
    }

    // ENOENT from open(): a free name, a dangling link, or a folder that is not there.
    bool openFreeName(const QString& given) {
        QString name = QFileInfo(given).absoluteFilePath();
        for (int hops = 0; hops < 40; ++hops) {
            struct stat st {};
            const QByteArray native = QFile::encodeName(name);
            if (::lstat(native.constData(), &st) != 0) {
                if (errno != ENOENT) return fail(errnoText(errno));
                const QString folder = QFileInfo(name).absolutePath();
                struct stat fs {};
                if (::stat(QFile::encodeName(folder).constData(), &fs) != 0)
                    return fail(QStringLiteral("a pasta %1 não existe; crie-a ou escolha outra")
                                    .arg(QDir::toNativeSeparators(folder)));
                if (!S_ISDIR(fs.st_mode))
                    return fail(QStringLiteral("%1 não é uma pasta").arg(QDir::toNativeSeparators(folder)));
                return openReplaced(name);
            }
            if (!S_ISLNK(st.st_mode)) return false;  // it appeared meanwhile: examine it again
            QByteArray link(qsizetype(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, Qt::Uninitialized);
            const ssize_t n = ::readlink(native.constData(), link.data(), size_t(link.size()));
            if (n < 0) return fail(errnoText(errno));
            link.truncate(n);
            name = QDir(QFileInfo(name).absolutePath()).absoluteFilePath(QFile::decodeName(link));
        }
        return fail(errnoText(ELOOP));
    }

    bool open() {
        if (path == QLatin1String("-")) {
            if (!acceptsWrites(STDOUT_FILENO)) return fail(QStringLiteral("a saída padrão está fechada"));
            const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
            if (fd < 0) return fail(errnoText(errno));  // open, yet no descriptor left to copy it to
            return openStream(fd);
        }
        if (path.isEmpty()) return fail(QStringLiteral("nenhum nome de arquivo foi dado"));
        const QByteArray native = QFile::encodeName(path);
        // A path that changes kind while it is examined is examined again, a few times.
        for (int attempt = 0; attempt < 5; ++attempt) {
            int fd = openRetrying(native.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd < 0 && errno == ENXIO) {
                // A FIFO with no reader yet, or a socket: which one is told by the
                // descriptor finally opened, below.
                struct stat st {};
                if (::stat(native.constData(), &st) == 0 && S_ISFIFO(st.st_mode))
                    fd = openRetrying(native.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
                else if (S_ISSOCK(st.st_mode))
                    fd = connectSocket(native);
                else
                    errno = ENXIO;
            }
            if (fd < 0) {
                const int e = errno;
                if (e == ENOENT) {
                    if (openFreeName(path)) return true;
                    if (!error.isEmpty()) return false;
                    continue;
                }
                if (e == EISDIR) return fail(describe(S_IFDIR));
                return fail(errnoText(e));
            }
            struct stat st {};
            if (::fstat(fd, &st) != 0) {
                const int e = errno;
                ::close(fd);
                return fail(errnoText(e));
            }
            if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return openStream(fd);
            if (!S_ISREG(st.st_mode)) {
                ::close(fd);
                return fail(describe(st.st_mode));
            }
            QString target = descriptorPath(fd);
            if (target.isEmpty()) {
                // Removed since it was opened: a free name now.
                ::close(fd);
                continue;
            }
            examined = fd;
            examinedStat = st;
            return openReplaced(target);
        }
        return fail(QStringLiteral("o caminho mudou de natureza enquanto era examinado; tente de novo"));
    }

    bool commit() {
        if (kind == Kind::Stream) {
            const bool closed = stream->closeDescriptor();
            heldSigpipe.reset();
            return closed ? true : fail(stream->errorString());
        }
        if (kind != Kind::Replaced) return fail(QStringLiteral("o arquivo não foi aberto"));
        // On the disk before it takes the name: a crash after the rename never
        // leaves an empty or partial file under it.
        if (!temporary->sync()) return fail(temporary->errorString());
        if (!temporary->closeDescriptor()) return fail(temporary->errorString());
        struct stat now {};
        const QByteArray target = QFile::encodeName(finalPath);
        if (::lstat(target.constData(), &now) == 0 && !S_ISREG(now.st_mode))
            return fail(QStringLiteral("o destino deixou de ser um arquivo comum durante a gravação; nada foi gravado"));
        if (::rename(QFile::encodeName(temporaryPath).constData(), target.constData()) != 0)
            return fail(errnoText(errno));
        temporaryPath.clear();
        temporary.reset();
        if (examined >= 0) {
            ::close(examined);
            examined = -1;
        }
        return true;
    }

    bool readPrevious(QByteArray& into) {
        into.clear();
        if (kind != Kind::Replaced || examined < 0) return true;
        // The same file as examined, opened for reading through the kernel's
        // record of the descriptor (never the name, which may have changed since).
        const int fd = openRetrying(QStringLiteral("/proc/self/fd/%1").arg(examined).toLatin1().constData(),
                                    O_RDONLY | O_CLOEXEC);
        if (fd < 0) return fail(errnoText(errno));
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_dev != examinedStat.st_dev || st.st_ino != examinedStat.st_ino) {
            ::close(fd);
            return fail(QStringLiteral("o arquivo mudou enquanto era lido; tente de novo"));
        }
        char piece[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, piece, sizeof piece);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                const int e = errno;
                ::close(fd);
                return fail(errnoText(e));
            }
            if (n == 0) break;
            into.append(piece, n);
        }
        ::close(fd);
        return true;
    }
};

OutputFile::OutputFile(QString path) : d(std::make_unique<Impl>()) { d->path = std::move(path); }

OutputFile::~OutputFile() = default;

bool OutputFile::open() {
    if (d->kind != Kind::None) return true;
    d->error.clear();
    return d->open();
}

QIODevice& OutputFile::device() {
    Q_ASSERT(d->kind != Kind::None);
    if (d->kind == Kind::Stream) return *d->stream;
    return *d->temporary;
}

bool OutputFile::commit() { return d->commit(); }

QString OutputFile::errorString() const { return d->error; }

OutputFile::Kind OutputFile::kind() const { return d->kind; }

const QString& OutputFile::path() const { return d->path; }

QString OutputFile::finalPath() const { return d->finalPath; }

bool OutputFile::readPrevious(QByteArray& into) { return d->readPrevious(into); }

bool writeFile(const QString& path, const QByteArray& bytes, QString& error) {
    OutputFile file(path);
    if (!file.open()) {
        error = file.errorString();
        return false;
    }
    if (file.device().write(bytes) != bytes.size()) {
        error = file.device().errorString();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace io
