// Storage of the thread hooks; atomics because any thread may start a Thread.
#include "core/ThreadHooks.h"

#include <atomic>

namespace Tarn
{
namespace
{

using Hook = void (*)();
std::atomic<Hook> g_onStarting{nullptr};
std::atomic<Hook> g_onThreadBegin{nullptr};

void RunHook(const std::atomic<Hook>& hook)
{
    if (const Hook run = hook.load())
    {
        run();
    }
}

} // namespace

ThreadHooks SetThreadHooks(const ThreadHooks& hooks)
{
    ThreadHooks previous;
    previous.onStarting = g_onStarting.exchange(hooks.onStarting);
    previous.onThreadBegin = g_onThreadBegin.exchange(hooks.onThreadBegin);
    return previous;
}

void RunStartingHook()
{
    RunHook(g_onStarting);
}

void RunThreadBeginHook()
{
    RunHook(g_onThreadBegin);
}

} // namespace Tarn
