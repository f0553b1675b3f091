// Raising EXCEPTION_WITH_INFO: observers first, then the platform's exception dispatch.
#include "core/Seh.h"

#include "platform/crash/Crash.h"

#include <cstdio>
#include <mutex>

namespace Tarn
{
namespace
{

// Before crash handling is installed a raise is only written to standard error.
void ReportToStandardError(const char* name, int arg1, int arg2)
{
    std::fprintf(stderr, "EXCEPTION_WITH_INFO : msg[%s] arg1[%d] arg2[%d]\n", name ? name : "(null)", arg1,
                 arg2);
}

// The lock and the observer are function-local statics, built on first use, so a raise from
// another file's static initialiser finds them ready.
std::mutex& ObserverLock()
{
    static std::mutex lock;
    return lock;
}

RaiseObserver& Observer()
{
    static RaiseObserver observer;
    return observer;
}

void NotifyObserver(const char* name, int arg1, int arg2)
{
    RaiseObserver observer;
    {
        std::lock_guard<std::mutex> hold(ObserverLock());
        // Copied under the lock and called after its release: the mutex is not re-entrant, so an
        // observer that raises or calls SetRaiseObserver would otherwise block on itself. A
        // replaced observer may therefore still be finishing a call.
        observer = Observer();
    }
    if (observer)
    {
        observer(name, arg1, arg2);
    }
}

} // namespace

uintptr_t InfoParameter(int value)
{
    // Widening through the signed type repeats the sign bit, so -1 becomes all one bits at pointer
    // width, and InfoInteger gets -1 back.
    return static_cast<uintptr_t>(static_cast<intptr_t>(value));
}

int InfoInteger(uintptr_t parameter)
{
    return static_cast<int>(static_cast<intptr_t>(parameter));
}

void RaiseExceptionWithInfo(const char* name, int arg1, int arg2)
{
    NotifyObserver(name, arg1, arg2);
    // Only the address of the name is passed on, so the text must outlive every reader of the
    // parameters.
    const uintptr_t parameters[3] = {reinterpret_cast<uintptr_t>(name), InfoParameter(arg1),
                                     InfoParameter(arg2)};
    if (!Platform::RaiseException(EXCEPTION_WITH_INFO, 3, parameters))
    {
        ReportToStandardError(name, arg1, arg2);
    }
}

void RaiseWithInfo(const char* message, int value)
{
    RaiseExceptionWithInfo(message, value, 0);
}

RaiseObserver SetRaiseObserver(RaiseObserver observer)
{
    std::lock_guard<std::mutex> hold(ObserverLock());
    RaiseObserver previous = std::move(Observer());
    Observer() = std::move(observer);
    return previous;
}

} // namespace Tarn
