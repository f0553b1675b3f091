// Raising EXCEPTION_WITH_INFO: observers first, then the installed reporter.
#include "core/Seh.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace Tarn
{
namespace
{

void ReportToStandardError(const char* name, int arg1, int arg2)
{
    std::fprintf(stderr, "EXCEPTION_WITH_INFO : msg[%s] arg1[%d] arg2[%d]\n", name ? name : "(null)", arg1,
                 arg2);
}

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

std::atomic<RaiseReporter> g_reporter{&ReportToStandardError};

} // namespace

void RaiseExceptionWithInfo(const char* name, int arg1, int arg2)
{
    RaiseObserver observer;
    {
        std::lock_guard<std::mutex> hold(ObserverLock());
        observer = Observer();
    }
    if (observer)
    {
        observer(name, arg1, arg2);
    }
    g_reporter.load()(name, arg1, arg2);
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

RaiseReporter SetRaiseReporter(RaiseReporter reporter)
{
    return g_reporter.exchange(reporter ? reporter : &ReportToStandardError);
}

} // namespace Tarn
