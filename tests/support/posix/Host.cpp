// The test host helpers on POSIX.
#include "support/Host.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestHost
{
namespace
{

// Runs in the forked child and never returns: execv replaces the process, or _exit ends it with
// 127. _exit skips the exit handlers and the flushing of stdio buffers copied from the parent,
// which would otherwise run twice.
[[noreturn]] void StartChild(const ProgramRun& run, int out, int err)
{
    // The copies made by dup2 lack the close-on-exec flag, so the program keeps its outputs while
    // the pipes' original descriptors close at execv.
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, STDIN_FILENO);
    // This comes before execv, so a relative program path is looked up from the new folder.
    if (!run.folder.empty() && chdir(run.folder.c_str()) != 0)
        _exit(127);
    for (const auto& [name, value] : run.environment)
        setenv(name.c_str(), value.c_str(), 1);
    if (run.fileSizeLimit != 0)
    {
        const rlimit limit{rlim_t(run.fileSizeLimit), rlim_t(run.fileSizeLimit)};
        setrlimit(RLIMIT_FSIZE, &limit);
        // An ignored signal stays ignored across execv, so a write beyond the limit fails in the
        // program instead of ending it.
        std::signal(SIGXFSZ, SIG_IGN);
    }
    if (run.memoryLimit != 0)
    {
        const rlimit limit{rlim_t(run.memoryLimit), rlim_t(run.memoryLimit)};
        setrlimit(RLIMIT_AS, &limit);
    }
    if (run.stackLimit != 0)
    {
        const rlimit limit{rlim_t(run.stackLimit), rlim_t(run.stackLimit)};
        setrlimit(RLIMIT_STACK, &limit);
    }
    // argv points into these strings, so words must stay alive and unchanged until execv.
    std::vector<std::string> words = SplitArguments(run.arguments);
    std::vector<char*> argv{const_cast<char*>(run.program.c_str())};
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(run.program.c_str(), argv.data());
    _exit(127);
}

// Reads both pipes to their ends, or until the deadline; false when the deadline came first.
bool Drain(int out, int err, ProgramResult& result, std::chrono::steady_clock::time_point deadline)
{
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* texts[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0)
    {
        // Computed anew in each round, so a program that keeps writing cannot push the deadline
        // back.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(fds, 2, int(left.count())) <= 0)
            return false;
        for (int i = 0; i < 2; ++i)
        {
            // A closed pipe shows up here as well, since poll reports a hang-up without being
            // asked; the read then returns 0.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof(buffer));
            if (got > 0)
                texts[i]->append(buffer, size_t(got));
            else
            {
                // poll skips negative descriptors. Without this, a finished pipe would report its
                // hang-up in every round and be counted again.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    return true;
}

} // namespace

void SetEnvironment(const char* name, const char* value)
{
    value ? setenv(name, value, 1) : unsetenv(name);
}

bool IsWindows()
{
    return false;
}

bool IsAbsoluteLayerPath(std::string_view path)
{
    return !path.empty() && path.front() == '\\';
}

const char* StateHomeVariable()
{
    return "XDG_STATE_HOME";
}

const char* ConfigHomeVariable()
{
    return "XDG_CONFIG_HOME";
}

bool MemoryLimitsSupported()
{
    return true;
}

std::filesystem::path ProgramPath(const std::filesystem::path& folder, const std::string& name)
{
    return folder / name;
}

ProgramResult RunProgram(const ProgramRun& run)
{
    ProgramResult result;
    int out[2];
    int err[2];
    // Close-on-exec keeps the pipes' own descriptors out of the program, which would otherwise
    // hold extra ends of them.
    if (pipe2(out, O_CLOEXEC) != 0)
        return result;
    if (pipe2(err, O_CLOEXEC) != 0)
    {
        close(out[0]);
        close(out[1]);
        return result;
    }
    const pid_t child = fork();
    if (child == 0)
        StartChild(run, out[1], err[1]);
    // The parent has to drop its write ends before draining: while it held them, the reads would
    // never reach the end and each run would last until its deadline.
    close(out[1]);
    close(err[1]);
    const bool ended =
        child > 0 && Drain(out[0], err[0], result,
                           std::chrono::steady_clock::now() + std::chrono::seconds(run.timeoutSeconds));
    close(out[0]);
    close(err[0]);
    if (child <= 0)
        return result;
    // The kill must precede waitpid, which would otherwise wait for a program that may never end.
    // waitpid is needed in both cases, to collect the child.
    if (!ended)
        kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // A program that exits with 3 gives 3, one ended by a signal of its own gives -1, and one past
    // the deadline gives 124 whatever its status says.
    result.exitCode = !ended ? 124 : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

const char* EndlessDevice()
{
    return "/dev/zero";
}

bool MakeFifo(const std::filesystem::path& path)
{
    return mkfifo(path.c_str(), 0600) == 0;
}

bool SetFolderWritable(const std::filesystem::path& folder, bool writable)
{
    using std::filesystem::perms;
    // Read and execute stay, so the folder can still be listed and entered (mode 0555). Making it
    // writable sets 0700, not the mode it had before.
    const perms readOnly = perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
                           perms::others_read | perms::others_exec;
    std::error_code error;
    std::filesystem::permissions(folder, writable ? perms::owner_all : readOnly, error);
    return !error;
}

FileSizeLimit::FileSizeLimit(unsigned long long bytes)
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit is changed. The hard limit stays, since an unprivileged process could
    // not raise it again and the destructor could not restore the old value.
    old_ = limit.rlim_cur;
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(old_);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler_);
}

bool FileSizeLimit::Supported()
{
    return true;
}

} // namespace TestHost
