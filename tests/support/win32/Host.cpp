// The test host helpers on Windows: the C runtime's environment, which getenv reads.
#include "support/Host.h"

#include <cstdlib>

namespace TestHost
{

void SetEnvironment(const char* name, const char* value)
{
    _putenv_s(name, value ? value : ""); // an empty value removes the variable
}

bool IsWindows()
{
    return true;
}

} // namespace TestHost
