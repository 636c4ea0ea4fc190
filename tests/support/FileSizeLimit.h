#pragma once
// A full disk, without root: RLIMIT_FSIZE caps how large this process may make
// any file, so write() past the cap fails with EFBIG, as it fails with ENOSPC
// on a full partition. SIGXFSZ, which would end the process instead, is ignored
// (an ignored signal stays ignored across exec, so a child started with the cap
// sees the same failures).
#include <csignal>
#include <sys/resource.h>

namespace testsupport {

// For a child process (QProcess::setChildProcessModifier): no way back needed.
inline void capFileSize(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

// For this process, for the life of the object.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &before_);
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        capFileSize(bytes);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
    void (*handler_)(int) = SIG_DFL;
};

}  // namespace testsupport
