// File-system services over Win32's wide calls, with ANSI backslash paths at the interface: each
// path goes to the OS as UTF-16, so that folders named in any script work.
#include "platform/system/Files.h"

#include "platform/system/HostFiles.h"
#include "platform/system/System.h"
#include "platform/win32/WideText.h"

#include <windows.h>
// The layer's own functions of these names, not Win32's macros for their A and W forms.
#undef CopyFile
#undef DeleteFile
#undef MoveFile
#undef ReplaceFile

#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cerrno>

namespace Platform
{
namespace
{

std::wstring Wide(const std::string& ansiPath)
{
    return Detail::WidePath(ToOsPath(ansiPath));
}

DWORD Attributes(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str());
}

bool Exists(const std::wstring& path)
{
    return Attributes(path) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const std::wstring& path)
{
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

char FoldCase(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// * and ? over the bytes of UTF-8 names, without regard to ASCII case, as the POSIX host matches
// them (Win32's own matching also takes the short 8.3 names, so "*.xml" would find "a.xmlx").
bool Matches(std::string_view pattern, std::string_view name)
{
    size_t p = 0;
    size_t n = 0;
    size_t starP = std::string_view::npos;
    size_t starN = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n])))
        {
            ++p;
            ++n;
        }
        else if (p < pattern.size() && pattern[p] == '*')
        {
            starP = p++;
            starN = n;
        }
        else if (starP != std::string_view::npos)
        {
            p = starP + 1;
            n = ++starN;
        }
        else
        {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
    {
        ++p;
    }
    return p == pattern.size();
}

int64_t CalendarSecondsOf(const FILETIME& time)
{
    constexpr int64_t EPOCH_TICKS = 116444736000000000; // 1601-01-01 to 1970-01-01 in 100 ns
    const int64_t ticks = int64_t((uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
    return (ticks - EPOCH_TICKS) / 10000000;
}

bool Failed()
{
    Detail::SetErrnoFromLastError();
    return false;
}

bool AFolderOfThePathIsAFile(std::wstring path)
{
    for (;;)
    {
        const size_t separator = path.find_last_of(L'\\');
        if (separator == std::wstring::npos || separator == 0)
        {
            return false;
        }
        path.resize(separator);
        const DWORD attributes = Attributes(path);
        if (attributes != INVALID_FILE_ATTRIBUTES)
        {
            return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        }
    }
}

// Win32 reports a path through a file as not found; POSIX says ENOTDIR, which the callers tell
// apart from a missing path in what they log.
bool FailedOn(const std::wstring& path)
{
    const DWORD error = GetLastError();
    Detail::SetErrnoFromWin32(error);
    const bool notFound =
        error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND || error == ERROR_DIRECTORY;
    if (notFound && AFolderOfThePathIsAFile(path))
    {
        errno = ENOTDIR;
    }
    return false;
}

// A file held open by a reader that does not share deletion (an indexer, a virus scanner) refuses
// to be replaced for a moment: a few tries over about a tenth of a second.
bool MoveWithRetries(const std::wstring& from, const std::wstring& to, DWORD flags)
{
    for (int attempt = 0;; ++attempt)
    {
        if (MoveFileExW(from.c_str(), to.c_str(), flags))
        {
            return true;
        }
        const DWORD error = GetLastError();
        if (attempt == 10 || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION))
        {
            Detail::SetErrnoFromWin32(error);
            return false;
        }
        Sleep(10);
    }
}

} // namespace

std::FILE* OpenOsFile(const std::string& osPath, const char* mode)
{
    // The POSIX host has no text mode: every file is opened as binary here too, so that a file
    // holds the same bytes on every host.
    std::wstring hostMode;
    for (const char* m = mode; *m; ++m)
    {
        if (*m != 't' && *m != 'b')
        {
            hostMode += wchar_t(*m);
        }
    }
    hostMode += L'b';
    return _wfopen(Detail::WidePath(osPath).c_str(), hostMode.c_str());
}

int MakeDirectory(const std::string& path)
{
    const std::wstring wide = Wide(path);
    if (CreateDirectoryW(wide.c_str(), nullptr))
    {
        return 0;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS)
    {
        return ERROR_ALREADY_EXISTS_CODE;
    }
    FailedOn(wide);
    return errno;
}

bool GetFileStatus(const std::string& path, FileStatus& out)
{
    if (path.empty())
    {
        errno = EINVAL;
        return false;
    }
    WIN32_FILE_ATTRIBUTE_DATA data{};
    const std::wstring wide = Wide(path);
    if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data))
    {
        return FailedOn(wide);
    }
    out.size = int64_t((uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
    out.createTime = CalendarSecondsOf(data.ftCreationTime);
    out.modifyTime = CalendarSecondsOf(data.ftLastWriteTime);
    out.accessTime = CalendarSecondsOf(data.ftLastAccessTime);
    out.isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return true;
}

namespace Detail
{

bool OsPathExists(const std::string& osPath)
{
    return Exists(WidePath(osPath));
}

bool IsOsFolder(const std::string& osPath)
{
    return IsDirectory(WidePath(osPath));
}

std::vector<DirEntry> ListMatchingEntries(const std::string& osFolder, const std::string& namePattern)
{
    std::vector<DirEntry> entries;
    WIN32_FIND_DATAW found{};
    const std::wstring search = WidePath(osFolder + (osFolder.ends_with('/') ? "*" : "/*"));
    const HANDLE find =
        FindFirstFileExW(search.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
    {
        return entries;
    }
    do
    {
        const std::string name = Utf8FromWide(found.cFileName);
        if (name == "." || name == ".." || !Matches(namePattern, name))
        {
            continue;
        }
        entries.push_back({FromOsPath(name), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return entries;
}

} // namespace Detail

bool DeleteFile(const std::string& path)
{
    const std::wstring wide = Wide(path);
    if (IsDirectory(wide))
    {
        errno = EISDIR;
        return false;
    }
    return DeleteFileW(wide.c_str()) || Failed();
}

// The final path of what the path leads to, links followed, is a volume's root ("C:\", a share).
bool IsFileSystemRoot(const std::string& path)
{
    const HANDLE handle =
        CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
    {
        return Failed();
    }
    std::wstring final(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(handle, final.data(), DWORD(final.size()), VOLUME_NAME_DOS);
    if (length >= final.size())
    {
        final.resize(length + 1);
        length = GetFinalPathNameByHandleW(handle, final.data(), DWORD(final.size()), VOLUME_NAME_DOS);
    }
    CloseHandle(handle);
    if (length == 0 || length >= final.size())
    {
        return false;
    }
    final.resize(length);
    std::string os = Detail::OsPathFromWide(final); // "C:/..." or "//server/share/..."
    while (os.size() > 1 && os.back() == '/')
    {
        os.pop_back();
    }
    if (os.size() == 2 && os[1] == ':')
    {
        return true;
    }
    return os.starts_with("//") && os.find('/', os.find('/', 2) + 1) == std::string::npos;
}

namespace Detail
{

// Another volume: copied, then the original removed (files only, as on POSIX).
bool MoveToFreeName(const std::string& to, const std::string& from)
{
    return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_COPY_ALLOWED) || Failed();
}

bool RenameToFreeName(const std::string& to, const std::string& from)
{
    return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), 0) || Failed();
}

} // namespace Detail

bool ReplaceFile(const std::string& to, const std::string& from)
{
    return MoveWithRetries(Wide(from), Wide(to), MOVEFILE_REPLACE_EXISTING);
}

std::FILE* CreateFileBeside(const std::string& target, std::string& createdPath)
{
    static std::atomic<unsigned> serial{0};
    const DWORD existing = Attributes(Wide(target));
    const bool exists = existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY) == 0;
    if (exists && (existing & FILE_ATTRIBUTE_READONLY) != 0)
    {
        createdPath.clear();
        errno = EACCES;
        return nullptr;
    }
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        createdPath =
            target + "." + std::to_string(CurrentProcessId()) + "-" + std::to_string(serial++) + ".tmp";
        // CREATE_NEW: created here or not at all, so a file of that name is never written through.
        const HANDLE handle =
            CreateFileW(Wide(createdPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
        {
            const DWORD error = GetLastError();
            Detail::SetErrnoFromWin32(error);
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
            {
                continue;
            }
            return nullptr;
        }
        const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
        if (descriptor < 0)
        {
            CloseHandle(handle);
            return nullptr;
        }
        if (std::FILE* file = _fdopen(descriptor, "wb"))
        {
            return file;
        }
        _close(descriptor);
        return nullptr;
    }
    return nullptr;
}

size_t PathRootLength(std::string_view path)
{
    const bool letter =
        !path.empty() && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (letter && path.size() >= 3 && path[1] == ':' && path[2] == '\\')
    {
        return 3;
    }
    if (path.starts_with("\\\\"))
    {
        // A share's name belongs to its root: "\\server\share\".
        const size_t server = path.find('\\', 2);
        const size_t share = server == std::string_view::npos ? server : path.find('\\', server + 1);
        return share == std::string_view::npos ? path.size() : share + 1;
    }
    return !path.empty() && path.front() == '\\' ? 1 : 0;
}

bool FlushToDisk(std::FILE* file)
{
    if (std::fflush(file) != 0)
    {
        return false;
    }
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    return FlushFileBuffers(handle) || Failed();
}

bool CopyFile(const std::string& to, const std::string& from)
{
    const std::wstring wideFrom = Wide(from);
    if (IsDirectory(wideFrom))
    {
        errno = EISDIR;
        return false;
    }
    return CopyFileW(wideFrom.c_str(), Wide(to).c_str(), FALSE) || Failed();
}

} // namespace Platform
