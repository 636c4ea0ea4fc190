#include "platform/io/StandardStreams.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace io {

void reserveClosedStandardStreams()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open() gives the lowest free number, which is this one: the lower
        // ones are open by now.
        const int taken = ::open("/dev/null", O_RDONLY);
        if (taken != -1 && taken != fd)
            ::close(taken);
    }
}

bool acceptsWrites(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags != -1 && (flags & O_ACCMODE) != O_RDONLY;
}

}  // namespace io
