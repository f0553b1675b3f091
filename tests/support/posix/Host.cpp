// The test host helpers on POSIX.
#include "support/Host.h"

#include <cstdlib>

namespace TestHost
{

void SetEnvironment(const char* name, const char* value)
{
    value ? setenv(name, value, 1) : unsetenv(name);
}

bool IsWindows()
{
    return false;
}

} // namespace TestHost
