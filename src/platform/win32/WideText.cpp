// UTF-8 OS paths and texts to and from the UTF-16 of Win32's wide calls; Win32 errors as errno.
#include "platform/win32/WideText.h"

#include <windows.h>

#include <cerrno>

namespace Platform::Detail
{

std::wstring WideFromUtf8(std::string_view utf8)
{
    if (utf8.empty())
    {
        return {};
    }
    const int size = int(utf8.size());
    std::wstring wide(size_t(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), int(wide.size()));
    return wide;
}

std::string Utf8FromWide(std::wstring_view wide)
{
    if (wide.empty())
    {
        return {};
    }
    const int size = int(wide.size());
    std::string utf8(size_t(WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr)),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), int(utf8.size()), nullptr, nullptr);
    return utf8;
}

namespace
{

constexpr std::wstring_view LONG_PREFIX = L"\\\\?\\";
constexpr std::wstring_view LONG_UNC_PREFIX = L"\\\\?\\UNC\\";

} // namespace

std::wstring WidePath(const std::string& osPath)
{
    std::wstring wide = WideFromUtf8(osPath);
    for (wchar_t& c : wide)
    {
        if (c == L'/')
        {
            c = L'\\';
        }
    }
    if (wide.size() < MAX_PATH - 12 || wide.starts_with(LONG_PREFIX)) // 12: room for a file name in a folder
    {
        return wide;
    }
    // The long form takes no "." or "..", nor a relative path: the full path resolves them first.
    const DWORD room = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (room == 0)
    {
        return wide;
    }
    std::wstring full(room, L'\0');
    full.resize(GetFullPathNameW(wide.c_str(), room, full.data(), nullptr));
    if (full.starts_with(L"\\\\"))
    {
        return std::wstring(LONG_UNC_PREFIX) + full.substr(2);
    }
    return std::wstring(LONG_PREFIX) + full;
}

std::string OsPathFromWide(std::wstring_view wide)
{
    if (wide.starts_with(LONG_UNC_PREFIX))
    {
        return "//" + OsPathFromWide(wide.substr(LONG_UNC_PREFIX.size()));
    }
    if (wide.starts_with(LONG_PREFIX))
    {
        wide.remove_prefix(LONG_PREFIX.size());
    }
    std::string os = Utf8FromWide(wide);
    for (char& c : os)
    {
        if (c == '\\')
        {
            c = '/';
        }
    }
    return os;
}

namespace
{

struct ErrorPair
{
    DWORD win32;
    int errnoValue;
};

// As the C runtime maps them where it sets errno itself (_wfopen, _wmkdir), so that a failure
// reads the same whichever call made it; a path too long reads as it does on POSIX.
constexpr ErrorPair ERROR_PAIRS[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_NO_MORE_FILES, ENOENT},
    {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_BAD_NET_NAME, ENOENT},
    {ERROR_BAD_PATHNAME, ENOENT},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_CURRENT_DIRECTORY, EACCES},
    {ERROR_SHARING_VIOLATION, EACCES},
    {ERROR_LOCK_VIOLATION, EACCES},
    {ERROR_CANNOT_MAKE, EACCES},
    {ERROR_NETWORK_ACCESS_DENIED, EACCES},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_NOT_SAME_DEVICE, EXDEV},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},
    {ERROR_BROKEN_PIPE, EPIPE},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_BUFFER_OVERFLOW, ENAMETOOLONG},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_NOT_SUPPORTED, ENOTSUP},
    {ERROR_INVALID_FUNCTION, ENOSYS},
    {ERROR_NO_UNICODE_TRANSLATION, EILSEQ},
};

} // namespace

void SetErrnoFromWin32(unsigned long error)
{
    for (const ErrorPair& pair : ERROR_PAIRS)
    {
        if (pair.win32 == error)
        {
            errno = pair.errnoValue;
            return;
        }
    }
    errno = EINVAL;
}

void SetErrnoFromLastError()
{
    SetErrnoFromWin32(GetLastError());
}

} // namespace Platform::Detail
