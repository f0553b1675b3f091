// Runs a program to its end and tells how it ended, with its output: the crash tests run their
// probe program this way, since a fault that ends a process must happen in another one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{

struct ChildOptions
{
    std::string workingDirectory;         // ANSI with backslashes; empty: the caller's
    std::vector<std::string> environment; // "NAME=value" entries added to the caller's
    // Without the power to write where file permissions forbid it, even for the superuser.
    bool withoutPermissionOverride = false;
    uint32_t timeoutMs = 120000; // then the child is killed
};

struct ChildResult
{
    bool started = false;
    bool exited = false; // by exit, with exitCode; otherwise killed by `signal` (on Windows: ended by
                         // an exception, whose code exitCode keeps)
    int exitCode = -1;
    int signal = 0;
    bool timedOut = false;
    std::string output; // standard output and standard error, interleaved
};

// The program path is ANSI with backslashes.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const ChildOptions& options = {});

} // namespace Platform
