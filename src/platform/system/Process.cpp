// The executable, the current directory, thread and process ids, errors and OS path forms.
#include "platform/system/System.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <climits>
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

std::string ExecutablePath()
{
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
    {
        return {};
    }
    return FromOsPath(std::string_view(buffer, size_t(length)));
}

std::string GetCurrentDir()
{
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof(buffer)))
    {
        return {};
    }
    return FromOsPath(buffer);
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
