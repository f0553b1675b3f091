// The executable, the current directory, thread and process ids, errors and OS path forms.
#include "platform/system/System.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

namespace Platform
{

uint32_t CurrentThreadId()
{
    return uint32_t(syscall(SYS_gettid));
}

uint32_t CurrentProcessId()
{
    return uint32_t(getpid());
}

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

namespace
{

// The kernel names no path longer than a page; a longer one comes back as ENAMETOOLONG.
constexpr size_t kOsPathRoom = 4096 + 1;

// The executable's path as the OS names it; empty (errno set) when it cannot be read.
std::string ExecutableOsPath()
{
    std::string path(kOsPathRoom, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0)
    {
        return {};
    }
    if (size_t(length) >= path.size())
    {
        errno = ENAMETOOLONG;
        return {};
    }
    path.resize(size_t(length));
    return path;
}

} // namespace

std::string ExecutablePath()
{
    return FromOsPath(ExecutableOsPath());
}

std::string ExecutableFolderOsPath()
{
    const std::string path = ExecutableOsPath();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
    {
        if (errno == 0)
        {
            errno = ENOENT;
        }
        return {};
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool EnterExecutableFolder()
{
    errno = 0;
    const std::string folder = ExecutableFolderOsPath();
    return !folder.empty() && chdir(folder.c_str()) == 0;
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
    return !folder.empty() && chdir(folder.c_str()) == 0;
}

CurrentDirState ReadCurrentDir(std::string& ansi)
{
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof(buffer)))
    {
        ansi.clear();
        return CurrentDirState::Unreadable;
    }
    ansi = FromOsPath(buffer);
    // A name with a character outside the code page, or with a backslash, does not come back.
    return ToOsPath(ansi) == buffer ? CurrentDirState::Named : CurrentDirState::Unnamed;
}

std::string GetCurrentDir()
{
    std::string ansi;
    ReadCurrentDir(ansi);
    return ansi;
}

bool SetCurrentDir(const std::string& path)
{
    return chdir(ToOsPath(path).c_str()) == 0;
}

std::string UserStateDir()
{
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
    {
        return FromOsPath(state);
    }
    if (const char* home = std::getenv("HOME"); home && *home)
    {
        return FromOsPath(std::string(home) + "/.local/state");
    }
    return {};
}

std::string UserConfigDir()
{
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
    {
        return FromOsPath(config);
    }
    if (const char* home = std::getenv("HOME"); home && *home)
    {
        return FromOsPath(std::string(home) + "/.config");
    }
    return {};
}

int LastErrorNumber()
{
    return errno;
}

std::string ErrorText(int error)
{
    char buffer[256];
    return strerror_r(error, buffer, sizeof(buffer));
}

} // namespace Platform
