// The command line from /proc, whose arguments are separated by NULs.
#include "platform/crash/CommandLine.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Platform
{

// Copies the process's own command line into the caller's buffer and returns the byte count,
// adding no terminator; 0 means the open failed or nothing was read.
size_t ReadCommandLine(char* text, size_t room)
{
    const int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        return 0;
    }
    size_t length = 0;
    // Written as a sum because room - 1 would wrap for a room of 0.
    while (length + 1 < room)
    {
        const ssize_t got = ::read(fd, text + length, room - 1 - length);
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got <= 0)
        {
            break;
        }
        length += static_cast<size_t>(got);
    }
    ::close(fd);
    return length;
}

} // namespace Platform
