// What differs between the hosts the tests run on, behind one header: setting the environment,
// and which host this is, for the tests that mean something on one host only.
#pragma once

#include <optional>
#include <string>

namespace TestHost
{

// Sets (or, for a null value, removes) an environment variable for the scope's duration.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Sets or removes (null) a variable of the process's environment.
void SetEnvironment(const char* name, const char* value);

// True on Windows, where POSIX-only behaviours (signals, file modes, FIFOs, XDG folders) are not.
bool IsWindows();

} // namespace TestHost
