// The executable, the current directory, thread and process ids, the per-user folders and errors,
// over Win32's wide calls.
#include "platform/system/HostPaths.h"
#include "platform/system/System.h"
#include "platform/win32/WideText.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <cerrno>
#include <cstdlib>

namespace Platform
{

uint32_t CurrentThreadId()
{
    return uint32_t(GetCurrentThreadId());
}

uint32_t CurrentProcessId()
{
    return uint32_t(GetCurrentProcessId());
}

namespace Detail
{

// The longest path Win32 names (the "\\?\" form's limit).
constexpr DWORD kOsPathRoom = 32768;

std::string ExecutableOsPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;)
    {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
        {
            SetErrnoFromLastError();
            return {};
        }
        if (length < path.size())
        {
            path.resize(length);
            return OsPathFromWide(path);
        }
        if (path.size() >= kOsPathRoom)
        {
            errno = ENAMETOOLONG;
            return {};
        }
        path.resize(path.size() * 2);
    }
}

bool EnterOsFolder(const std::string& osPath)
{
    if (SetCurrentDirectoryW(WidePath(osPath).c_str()))
    {
        return true;
    }
    SetErrnoFromLastError();
    return false;
}

bool ReadCurrentOsDir(std::string& osPath)
{
    const DWORD room = GetCurrentDirectoryW(0, nullptr);
    std::wstring path(room, L'\0');
    const DWORD length = room == 0 ? 0 : GetCurrentDirectoryW(room, path.data());
    if (length == 0 || length >= room)
    {
        SetErrnoFromLastError();
        return false;
    }
    path.resize(length);
    osPath = OsPathFromWide(path);
    return true;
}

} // namespace Detail

namespace
{

// An OS path as the ANSI path callers build on. A folder whose name the code page cannot hold (a
// user named josé under code page 949) goes by its short name, which the system makes of ASCII
// letters, where the volume keeps short names.
std::string AnsiFolder(const std::string& osPath)
{
    const std::string ansi = FromOsPath(osPath);
    if (ToOsPath(ansi) == osPath)
    {
        return ansi;
    }
    const std::wstring wide = Detail::WidePath(osPath);
    const DWORD room = GetShortPathNameW(wide.c_str(), nullptr, 0);
    std::wstring shortPath(room, L'\0');
    const DWORD length = room == 0 ? 0 : GetShortPathNameW(wide.c_str(), shortPath.data(), room);
    if (length == 0 || length >= room)
    {
        return ansi;
    }
    shortPath.resize(length);
    return FromOsPath(Detail::OsPathFromWide(shortPath));
}

// A path from a drive, a share or the current drive's root: one relative to the current folder
// would be taken from wherever the game stands once it entered its own folder, and put its files
// into its install.
bool IsFullPath(const wchar_t* path)
{
    const auto slash = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    return slash(path[0]) || (path[0] != L'\0' && path[1] == L':' && slash(path[2]));
}

// The folder named in the environment when it is a full path, else the shell's known folder; empty
// when neither is known. The environment comes first, so that a test or a portable install can point it
// elsewhere.
std::string UserFolder(const wchar_t* variable, const KNOWNFOLDERID& known)
{
    if (const wchar_t* value = _wgetenv(variable); value && IsFullPath(value))
    {
        return AnsiFolder(Detail::OsPathFromWide(value));
    }
    PWSTR path = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(known, KF_FLAG_DEFAULT, nullptr, &path)))
    {
        folder = AnsiFolder(Detail::OsPathFromWide(path));
    }
    CoTaskMemFree(path);
    return folder;
}

struct ErrorTextEntry
{
    int error;
    const char* text;
};

// The texts the GNU C library gives, so that a log line or a report reads the same on every host
// (the C runtime's own differ: "Resource device" for EBUSY, "No error" for 0).
constexpr ErrorTextEntry ERROR_TEXTS[] = {
    {0, "Success"},
    {EPERM, "Operation not permitted"},
    {ENOENT, "No such file or directory"},
    {ESRCH, "No such process"},
    {EINTR, "Interrupted system call"},
    {EIO, "Input/output error"},
    {ENXIO, "No such device or address"},
    {E2BIG, "Argument list too long"},
    {ENOEXEC, "Exec format error"},
    {EBADF, "Bad file descriptor"},
    {ECHILD, "No child processes"},
    {EAGAIN, "Resource temporarily unavailable"},
    {ENOMEM, "Cannot allocate memory"},
    {EACCES, "Permission denied"},
    {EFAULT, "Bad address"},
    {EBUSY, "Device or resource busy"},
    {EEXIST, "File exists"},
    {EXDEV, "Invalid cross-device link"},
    {ENODEV, "No such device"},
    {ENOTDIR, "Not a directory"},
    {EISDIR, "Is a directory"},
    {EINVAL, "Invalid argument"},
    {ENFILE, "Too many open files in system"},
    {EMFILE, "Too many open files"},
    {ENOTTY, "Inappropriate ioctl for device"},
    {EFBIG, "File too large"},
    {ENOSPC, "No space left on device"},
    {ESPIPE, "Illegal seek"},
    {EROFS, "Read-only file system"},
    {EMLINK, "Too many links"},
    {EPIPE, "Broken pipe"},
    {EDOM, "Numerical argument out of domain"},
    {ERANGE, "Numerical result out of range"},
    {EDEADLK, "Resource deadlock avoided"},
    {ENAMETOOLONG, "File name too long"},
    {ENOLCK, "No locks available"},
    {ENOSYS, "Function not implemented"},
    {ENOTEMPTY, "Directory not empty"},
    {EILSEQ, "Invalid or incomplete multibyte or wide character"},
    {ETIMEDOUT, "Connection timed out"},
    {ELOOP, "Too many levels of symbolic links"},
    {ECANCELED, "Operation canceled"},
    {EOVERFLOW, "Value too large for defined data type"},
    {ENOTSUP, "Operation not supported"},
};

} // namespace

std::string UserStateDir()
{
    return UserFolder(L"LOCALAPPDATA", FOLDERID_LocalAppData);
}

std::string UserConfigDir()
{
    return UserFolder(L"APPDATA", FOLDERID_RoamingAppData);
}

bool WritesLogsBesideItsFiles()
{
    return false;
}

std::string UserFolderName(const std::string& program)
{
    std::string name = program;
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
    {
        name[0] = char(name[0] - 'a' + 'A');
    }
    return name;
}

int LastErrorNumber()
{
    return errno;
}

std::string ErrorText(int error)
{
    for (const ErrorTextEntry& entry : ERROR_TEXTS)
    {
        if (entry.error == error)
        {
            return entry.text;
        }
    }
    return "Unknown error " + std::to_string(error);
}

} // namespace Platform
