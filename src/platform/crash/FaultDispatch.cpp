// Who gets a fault or a raise: the thread's translator at a recovery point, else the process's
// unhandled filter. The host's handlers record a fault and return to the recovery point; from
// there on everything runs in normal context and is the same on every host.
#include "platform/crash/FaultDispatch.h"

#include "platform/Compiler.h"
#include "platform/crash/Backtrace.h"
#include "platform/crash/FaultWatchdog.h"
#include "platform/crash/ReserveThread.h"
#include "platform/system/System.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <utility>

namespace Platform
{
namespace
{

// Larger than the allocator's per-thread caches, smaller than what it maps on its own: taking
// and giving back such a block goes through the lock of the thread's arena.
constexpr size_t kHeapProbeBytes = 64 * 1024;
constexpr uint32_t kRestoreCheckMs = 1000;

// Read by the handlers: plain data only, so that no TLS initialisation runs there.
thread_local FaultRecord t_fault;
thread_local FaultTranslator t_translator = nullptr;

std::atomic<UnhandledFilter> g_filter{nullptr};
std::atomic<HandlerRestoredNotifier> g_restoredNotifier{nullptr};
std::atomic<bool> g_installed{false};
// The thread that installed the handlers reads the installed clock, so that a test's manual clock
// decides when a check is due there; other threads (the global log writer) read real time, since a
// test's manual clock may be gone while they run.
thread_local bool t_installer = false;
std::atomic<uint32_t> g_lastInstallerCheck{0};
std::atomic<uint32_t> g_lastOtherCheck{0};

// Loads what the handler will use (the unwinder, the loader's address lookup) before any fault.
void WarmUp()
{
    ThreadContext context;
    CaptureStack(0, context);
    if (context.frameCount > 0)
    {
        FindModule(context.frames[0]);
    }
    ExecutableHasSymbols();
}

// A fault inside the allocator leaves its lock taken and the thread unable to allocate: found out
// here, before the step is left, the watchdog then ends the process.
void CheckAllocatorAnswers()
{
    void* volatile block = std::malloc(kHeapProbeBytes);
    std::free(block);
}

} // namespace

FaultRecord& ThreadFault()
{
    return t_fault;
}

void ReportUnhandled(const ExceptionPointers& pointers)
{
    if (const UnhandledFilter filter = g_filter.load())
    {
        filter(&pointers);
    }
}

void NotifyHandlerRestored(int signal)
{
    if (const HandlerRestoredNotifier notify = g_restoredNotifier.load())
    {
        notify(signal);
    }
}

// ---------------------------------------------------------------------------------------------
// Installation
// ---------------------------------------------------------------------------------------------

bool InstallFaultHandlers()
{
    WarmUp();
    StartFaultWatchdog();
    StartReserveThread();
    const bool installed = InstallHostHandlers();
    t_installer = true;
    g_lastInstallerCheck.store(GetTickCount());
    g_lastOtherCheck.store(RealClock().TickCount());
    g_installed.store(true);
    return installed;
}

int RestoreFaultHandlers()
{
    return g_installed.load() ? PutBackHostHandlers() : 0;
}

void SetHandlerRestoredNotifier(HandlerRestoredNotifier notifier)
{
    g_restoredNotifier.store(notifier);
}

FaultTranslator SetThreadTranslator(FaultTranslator translator)
{
    return std::exchange(t_translator, translator);
}

FaultTranslator GetThreadTranslator()
{
    return t_translator;
}

UnhandledFilter SetUnhandledFilter(UnhandledFilter filter)
{
    return g_filter.exchange(filter);
}

// ---------------------------------------------------------------------------------------------
// Guarded steps and raised exceptions
// ---------------------------------------------------------------------------------------------

void RestoreHandlersWhenDue()
{
    if (!g_installed.load(std::memory_order_relaxed))
    {
        return;
    }
    const uint32_t now = t_installer ? GetTickCount() : RealClock().TickCount();
    std::atomic<uint32_t>& lastCheck = t_installer ? g_lastInstallerCheck : g_lastOtherCheck;
    uint32_t last = lastCheck.load(std::memory_order_relaxed);
    if (now - last < kRestoreCheckMs || !lastCheck.compare_exchange_strong(last, now))
    {
        return;
    }
    RestoreFaultHandlers();
}

void TranslateFault()
{
    const FaultRecord fault = t_fault; // the translator's own report may fault again
    const ExceptionPointers pointers = fault.Pointers();
    ArmFaultWatchdog(fault.context.signal);
    try
    {
        t_translator(fault.record.code, &pointers);
    }
    catch (...)
    {
        CheckAllocatorAnswers();
        DisarmFaultWatchdog();
        throw;
    }
    ReportUnhandled(pointers);
    EndProcessBySignal(fault.context.signal);
}

bool RaiseException(uint32_t code, size_t count, const uintptr_t* parameters)
{
    FaultRecord raised;
    raised.record.code = code;
    raised.record.address = reinterpret_cast<uintptr_t>(TARN_RETURN_ADDRESS());
    raised.record.numberParameters = static_cast<uint32_t>(std::min(count, EXCEPTION_MAXIMUM_PARAMETERS));
    std::copy_n(parameters, raised.record.numberParameters, raised.record.information);
    raised.context.threadId = CurrentThreadId();
    CaptureRaiseRegisters(raised.context);
    CaptureStack(0, raised.context);

    const ExceptionPointers pointers = raised.Pointers();
    if (IsTranslated())
    {
        t_translator(code, &pointers);
    }
    const UnhandledFilter filter = g_filter.load();
    if (!filter)
    {
        return false;
    }
    filter(&pointers);
    return true;
}

} // namespace Platform
