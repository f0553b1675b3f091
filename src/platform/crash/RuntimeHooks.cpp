// The runtime's hooks: a call of a pure virtual function (the C++ runtime calls
// __cxa_pure_virtual, which the executable's definition here replaces) and an invalid argument
// reported the way the runtime's secure functions do.
#include "platform/crash/Crash.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cxxabi.h>

namespace Platform
{
namespace
{

std::atomic<PureCallHandler> g_pureCall{nullptr};
std::atomic<InvalidParameterHandler> g_invalidParameter{nullptr};

} // namespace

PureCallHandler SetPureCallHandler(PureCallHandler handler)
{
    return g_pureCall.exchange(handler);
}

InvalidParameterHandler SetInvalidParameterHandler(InvalidParameterHandler handler)
{
    return g_invalidParameter.exchange(handler);
}

void InvalidParameter(const char* expression, const char* function, const char* file, unsigned line)
{
    if (const InvalidParameterHandler handler = g_invalidParameter.load())
    {
        handler(expression, function, file, line);
    }
}

} // namespace Platform

// The handler may throw (a translated raise); when it returns there is no function to go back to.
extern "C" void __cxa_pure_virtual()
{
    if (const Platform::PureCallHandler handler = Platform::g_pureCall.load())
    {
        handler();
    }
    else
    {
        std::fputs("pure virtual method called\n", stderr);
    }
    Platform::EndProcessBySignal(SIGABRT);
}
