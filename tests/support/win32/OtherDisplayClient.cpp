// There is no display server to be another client of on Windows: the window tests that need one
// run under X11 only.
#include "support/Host.h"

namespace TestHost
{

struct OtherDisplayClient::Library
{
};

OtherDisplayClient::OtherDisplayClient() = default;
OtherDisplayClient::~OtherDisplayClient() = default;

bool OtherDisplayClient::Usable() const
{
    return false;
}

bool OtherDisplayClient::SendTo(const char*)
{
    return false;
}

} // namespace TestHost
