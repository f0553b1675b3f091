// The executable, the current directory, thread and process ids, the per-user folders and errors.
#include "platform/system/HostPaths.h"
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

namespace Detail
{

// The kernel names no path longer than a page; a longer one comes back as ENAMETOOLONG.
constexpr size_t kOsPathRoom = 4096 + 1;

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

bool EnterOsFolder(const std::string& osPath)
{
    return chdir(osPath.c_str()) == 0;
}

bool ReadCurrentOsDir(std::string& osPath)
{
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof(buffer)))
    {
        return false;
    }
    osPath = buffer;
    return true;
}

} // namespace Detail

namespace
{

// The variable's value when it is a full path. The XDG folders are to be ignored when relative:
// taken from the folder the game entered, they would put its files into its install.
const char* FullPathFrom(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && value[0] == '/' ? value : nullptr;
}

} // namespace

std::string UserStateDir()
{
    if (const char* state = FullPathFrom("XDG_STATE_HOME"))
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
    if (const char* config = FullPathFrom("XDG_CONFIG_HOME"))
    {
        return FromOsPath(config);
    }
    if (const char* home = std::getenv("HOME"); home && *home)
    {
        return FromOsPath(std::string(home) + "/.config");
    }
    return {};
}

bool WritesLogsBesideItsFiles()
{
    return true;
}

std::string UserFolderName(const std::string& program)
{
    return program;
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
