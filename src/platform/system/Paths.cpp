// Paths at the OS boundary (ANSI with backslashes <-> UTF-8 with slashes), the executable's and the
// data folder, the current directory, over the few calls each host gives (HostPaths.h), and the
// textual resolution of dots; a file opened by its ANSI path goes through its OS path.
#include "platform/system/Files.h"
#include "platform/system/HostPaths.h"
#include "platform/system/System.h"

#include <cerrno>
#include <vector>

namespace Platform
{

std::string ToOsPath(std::string_view ansiPath)
{
    // Convert the code page first: in some double-byte code pages a trail byte equals '\'.
    std::string os = AnsiToUtf8(ansiPath);
    for (char& c : os)
    {
        if (c == '\\')
        {
            c = '/';
        }
    }
    return os;
}

std::string FromOsPath(std::string_view osPath)
{
    std::string ansi = Utf8ToAnsi(osPath);
    // Only single bytes outside a double-byte character are separators.
    for (size_t i = 0; i < ansi.size(); ++i)
    {
        if (IsLeadByte(static_cast<unsigned char>(ansi[i])) && i + 1 < ansi.size())
        {
            ++i;
        }
        else if (ansi[i] == '/')
        {
            ansi[i] = '\\';
        }
    }
    return ansi;
}

std::string ExecutablePath()
{
    return FromOsPath(Detail::ExecutableOsPath());
}

std::string ExecutableFolderOsPath()
{
    const std::string path = Detail::ExecutableOsPath();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
    {
        if (errno == 0)
        {
            errno = ENOENT;
        }
        return {};
    }
    // A folder at the root keeps its slash: "/" and "C:/", never "" or "C:" (that drive's current folder).
    const bool atRoot = slash == 0 || (slash == 2 && path[1] == ':');
    return path.substr(0, atRoot ? slash + 1 : slash);
}

bool EnterExecutableFolder()
{
    errno = 0;
    const std::string folder = ExecutableFolderOsPath();
    return !folder.empty() && Detail::EnterOsFolder(folder);
}

namespace
{

std::string& ChosenDataFolder()
{
    static std::string folder;
    return folder;
}

} // namespace

std::string DataFolderOsPath()
{
    return ChosenDataFolder().empty() ? ExecutableFolderOsPath() : ChosenDataFolder();
}

void UseDataFolder(const std::string& osPath)
{
    ChosenDataFolder() = osPath;
}

bool EnterDataFolder()
{
    errno = 0;
    const std::string folder = DataFolderOsPath();
    return !folder.empty() && Detail::EnterOsFolder(folder);
}

CurrentDirState ReadCurrentDir(std::string& ansi)
{
    std::string os;
    if (!Detail::ReadCurrentOsDir(os))
    {
        ansi.clear();
        return CurrentDirState::Unreadable;
    }
    ansi = FromOsPath(os);
    // A name with a character outside the code page, or with a backslash, does not come back.
    return ToOsPath(ansi) == os ? CurrentDirState::Named : CurrentDirState::Unnamed;
}

std::string GetCurrentDir()
{
    std::string ansi;
    ReadCurrentDir(ansi);
    return ansi;
}

bool SetCurrentDir(const std::string& path)
{
    return Detail::EnterOsFolder(ToOsPath(path));
}

std::string CanonicalizePath(const std::string& path)
{
    std::vector<std::string> parts;
    std::string part;
    const size_t rootLength = PathRootLength(path);
    const bool absolute = rootLength > 0;
    const bool trailing = !path.empty() && path.back() == '\\';
    auto flush = [&]()
    {
        if (part == "..")
        {
            // A relative path keeps the ".." it cannot resolve: the OS resolves it from its start.
            if (!parts.empty() && parts.back() != "..")
            {
                parts.pop_back();
            }
            else if (!absolute)
            {
                parts.push_back(part);
            }
        }
        else if (!part.empty() && part != ".")
        {
            parts.push_back(part);
        }
        part.clear();
    };
    for (size_t i = rootLength; i < path.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (IsLeadByte(c) && i + 1 < path.size())
        {
            part += path[i];
            part += path[++i];
        }
        else if (c == '\\')
        {
            flush();
        }
        else
        {
            part += path[i];
        }
    }
    flush();
    std::string result = path.substr(0, rootLength);
    for (size_t i = 0; i < parts.size(); ++i)
    {
        result += (i ? "\\" : "") + parts[i];
    }
    if (trailing && !parts.empty())
    {
        result += '\\';
    }
    return result;
}

std::filesystem::path OsFileSystemPath(std::string_view osPath)
{
    return std::filesystem::path(std::u8string(osPath.begin(), osPath.end()));
}

std::filesystem::path FileSystemPath(std::string_view ansiPath)
{
    return OsFileSystemPath(ToOsPath(ansiPath));
}

std::string OsPathOf(const std::filesystem::path& path)
{
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

std::FILE* OpenFile(const std::string& path, const char* mode)
{
    return OpenOsFile(ToOsPath(path), mode);
}

} // namespace Platform
