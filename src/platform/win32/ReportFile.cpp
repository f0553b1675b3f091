// The report file over CreateFileW and WriteFile. The descriptor is the file's handle: Windows
// keeps a handle's value within 32 bits.
#include "platform/crash/ReportFile.h"

#include "platform/system/System.h"
#include "platform/win32/WideText.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <windows.h>

namespace Platform
{
namespace
{

constexpr int kWidePathRoom = 1024; // on the stack: a report allocates nothing

// The errno value of the Win32 call that just failed, as a POSIX host's call would give it.
int LastWin32Error()
{
    Detail::SetErrnoFromLastError();
    return errno;
}

HANDLE HandleOf(int fd)
{
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd));
}

// An ASCII path needs only its conversion to UTF-16; others go through the code-page conversion.
bool IsAscii(const char* path)
{
    for (; *path; ++path)
    {
        if (static_cast<unsigned char>(*path) >= 0x80)
        {
            return false;
        }
    }
    return true;
}

int OpenExclusive(const char* osPath, int& fd)
{
    wchar_t wide[kWidePathRoom];
    if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, osPath, -1, wide, kWidePathRoom) == 0)
    {
        fd = -1;
        return ENAMETOOLONG;
    }
    const HANDLE file = ::CreateFileW(wide, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        fd = -1;
        return LastWin32Error();
    }
    fd = static_cast<int>(reinterpret_cast<intptr_t>(file));
    return 0;
}

} // namespace

int ReportFile::OpenNew(const char* path)
{
    return IsAscii(path) ? OpenExclusive(path, fd_) : OpenExclusive(ToOsPath(path).c_str(), fd_);
}

int ReportFile::OpenNewOsPath(const char* osPath)
{
    return OpenExclusive(osPath, fd_);
}

void ReportFile::Write(const char* text, size_t size)
{
    while (fd_ >= 0 && error_ == 0 && size > 0)
    {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
        if (!::WriteFile(HandleOf(fd_), text, chunk, &written, nullptr))
        {
            error_ = LastWin32Error();
            return;
        }
        if (written == 0)
        {
            error_ = EIO;
            return;
        }
        text += written;
        size -= written;
    }
}

int ReportFile::Close()
{
    if (fd_ < 0)
    {
        return error_;
    }
    if (!::CloseHandle(HandleOf(fd_)) && error_ == 0)
    {
        error_ = LastWin32Error();
    }
    fd_ = -1;
    return error_;
}

} // namespace Platform
