// fork and exec with a pipe for the output, a poll with a deadline, and waitpid.
#include "platform/crash/ChildProcess.h"

#include "platform/system/System.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a program, collects what it prints and reports how it ended, blocking the caller meanwhile.
// RunChild prepares the strings and the pipe and forks; the child turns into the program while the
// parent reads until the pipe closes or the deadline passes, then reaps the child. One ChildResult
// goes through both parent steps, and the timedOut set while reading decides whether WaitForEnd
// kills.
extern char** environ;

namespace Platform
{
namespace
{

// The pointers lead into the strings themselves, so texts must outlive the result and stay
// unchanged until execve.
std::vector<char*> NullTerminated(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
    {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

std::vector<std::string> MergedEnvironment(const std::vector<std::string>& added)
{
    std::vector<std::string> merged;
    for (char** entry = environ; *entry; ++entry)
    {
        merged.emplace_back(*entry);
    }
    merged.insert(merged.end(), added.begin(), added.end());
    return merged;
}

// Root keeps its file powers through exec unless they leave the bounding set.
void DropPermissionOverride()
{
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
    {
        ::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
    }
}

// Between fork and exec only async-signal-safe calls.
[[noreturn]] void BecomeChild(int outputFd, const std::string& directory, bool dropOverride, char** argv,
                              char** envp)
{
    ::dup2(outputFd, STDOUT_FILENO);
    ::dup2(outputFd, STDERR_FILENO);
    ::close(outputFd);
    // An empty directory keeps the parent's. A failed chdir ends in 127 like a failed execve, so
    // the caller sees a started child with that exit code.
    if (!directory.empty() && ::chdir(directory.c_str()) != 0)
    {
        ::_exit(127);
    }
    if (dropOverride)
    {
        DropPermissionOverride();
    }
    ::execve(argv[0], argv, envp);
    ::_exit(127);
}

void ReadUntilClosed(int fd, std::chrono::steady_clock::time_point deadline, ChildResult& result)
{
    char buffer[4096];
    for (;;)
    {
        // Recomputed each round from the fixed deadline, so steady output cannot extend it: with
        // 500 ms allowed, data after 200 ms leaves about 300 for the next poll.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            result.timedOut = true;
            return;
        }
        pollfd watch{fd, POLLIN, 0};
        const int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
        {
            continue;
        }
        if (ready <= 0)
        {
            // Zero from poll means the time ran out; a negative value is an error, which ends the
            // reading without counting as a timeout.
            result.timedOut = ready == 0;
            return;
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        // Zero is the end of the output: every copy of the write end is closed, including those
        // inherited by the child's own children.
        if (got <= 0)
        {
            return;
        }
        result.output.append(buffer, static_cast<size_t>(got));
    }
}

void WaitForEnd(pid_t child, ChildResult& result)
{
    // The kill comes before waitpid, which would otherwise block on a child that is still running;
    // until it is reaped, its pid cannot be reused.
    if (result.timedOut)
    {
        ::kill(child, SIGKILL);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    // A child that exits with 3 gives exited, 3 and signal 0; one ended by SIGKILL gives not
    // exited, -1 and signal 9.
    result.exited = WIFEXITED(status);
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

} // namespace

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const ChildOptions& options)
{
    // Everything that allocates happens before the fork, because another thread may hold the
    // heap's lock at that moment and the child could never get it.
    std::vector<std::string> argvTexts{ToOsPath(program)};
    argvTexts.insert(argvTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envTexts = MergedEnvironment(options.environment);
    std::vector<char*> argv = NullTerminated(argvTexts);
    std::vector<char*> envp = NullTerminated(envTexts);
    const std::string directory = options.workingDirectory.empty() ? "" : ToOsPath(options.workingDirectory);

    ChildResult result;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
    {
        return result;
    }
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(pipeFds[0]);
        BecomeChild(pipeFds[1], directory, options.withoutPermissionOverride, argv.data(), envp.data());
    }
    ::close(pipeFds[1]);
    if (child < 0)
    {
        ::close(pipeFds[0]);
        return result;
    }
    result.started = true;
    ReadUntilClosed(pipeFds[0],
                    std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs), result);
    ::close(pipeFds[0]);
    WaitForEnd(child, result);
    return result;
}

} // namespace Platform
