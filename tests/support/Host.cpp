// The host-independent half of the test host helpers.
#include "support/Host.h"

#include <cstdlib>

namespace TestHost
{

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name)
{
    if (const char* old = std::getenv(name))
    {
        old_ = old;
    }
    SetEnvironment(name, value);
}

ScopedEnvironment::~ScopedEnvironment()
{
    SetEnvironment(name_.c_str(), old_ ? old_->c_str() : nullptr);
}

} // namespace TestHost
