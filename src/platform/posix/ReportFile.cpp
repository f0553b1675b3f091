// The report file over open(2) and write(2).
#include "platform/crash/ReportFile.h"

#include "platform/system/System.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Platform
{
namespace
{

// An ASCII path needs only its separators turned; others go through the code-page conversion.
bool ToOsPathInPlace(const char* path, char* out, size_t room)
{
    // Nothing is allocated here, the result staying in the caller's buffer. On false, `out` is
    // left half filled and unterminated, so OpenNew ignores it and converts the path instead.
    size_t i = 0;
    for (; path[i]; ++i)
    {
        // One byte stays free for the terminator: a room of 4096 takes at most 4095 characters.
        if (i + 1 >= room || static_cast<unsigned char>(path[i]) >= 0x80)
        {
            return false;
        }
        out[i] = path[i] == '\\' ? '/' : path[i];
    }
    out[i] = '\0';
    return true;
}

int OpenExclusive(const char* osPath)
{
    // O_EXCL makes the open fail with EEXIST when the name is taken, so an earlier report is never
    // overwritten.
    return ::open(osPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

} // namespace

int ReportFile::OpenNew(const char* path)
{
    char osPath[PATH_MAX];
    fd_ = ToOsPathInPlace(path, osPath, sizeof osPath) ? OpenExclusive(osPath)
                                                       : OpenExclusive(ToOsPath(path).c_str());
    return fd_ >= 0 ? 0 : errno;
}

int ReportFile::OpenNewOsPath(const char* osPath)
{
    fd_ = OpenExclusive(osPath);
    return fd_ >= 0 ? 0 : errno;
}

// The first error sticks in `error_` and turns later calls into no-ops; Close hands it out.
void ReportFile::Write(const char* text, size_t size)
{
    while (fd_ >= 0 && error_ == 0 && size > 0)
    {
        const ssize_t written = ::write(fd_, text, size);
        if (written < 0 && errno == EINTR)
        {
            continue;
        }
        // A write of zero bytes sets no errno, so it counts as EIO rather than looping forever.
        if (written <= 0)
        {
            error_ = written < 0 ? errno : EIO;
            return;
        }
        text += written;
        size -= static_cast<size_t>(written);
    }
}

int ReportFile::Close()
{
    if (fd_ < 0)
    {
        return error_;
    }
    // An earlier write error wins over one from closing.
    if (::close(fd_) != 0 && error_ == 0)
    {
        error_ = errno;
    }
    fd_ = -1;
    return error_;
}

} // namespace Platform
