// The thread procedure, start, stop and the destructor rules of Thread.
#include "core/Thread.h"

#include "core/Log.h"
#include "core/Seh.h"
#include "core/ThreadHooks.h"
#include "platform/crash/Crash.h"
#include "platform/system/System.h"

#include <system_error>

namespace Tarn
{

Thread::~Thread()
{
    std::lock_guard<std::mutex> hold(handleLock_);
    if (!thread_.joinable())
    {
        return;
    }
    if (thread_.get_id() == std::this_thread::get_id())
    {
        thread_.detach(); // a thread cannot wait for itself
        return;
    }
    // Also when the thread already released its handle: it may still be on its way out.
    stopEvent_.Set();
    thread_.join();
}

void Thread::Close()
{
    if (IsAttached() && !IsCallerTheThread())
    {
        Stop();
        Join();
    }
    ReleaseHandle();
}

void Thread::Stop()
{
    stopEvent_.Set();
}

void Thread::OnBegin() {}

void Thread::OnEnd()
{
    Close();
}

bool Thread::Start()
{
    LogInfo("%s", "Tarn::Thread::Start");
    RunStartingHook();

    std::lock_guard<std::mutex> hold(handleLock_);
    if (attached_.load() || running_.load())
    {
        return false;
    }
    if (thread_.joinable())
    {
        thread_.join(); // a previous run that released its handle and has returned
    }
    attached_.store(true);
    running_.store(true);
    try
    {
        thread_ = std::thread(&Thread::Procedure, this);
    }
    catch (const std::system_error&)
    {
        attached_.store(false);
        running_.store(false);
        return false;
    }
    started_.Wait(WAIT_INFINITE); // the id is known once Start returns
    return true;
}

unsigned Thread::Suspend()
{
    return THREAD_CONTROL_FAILED;
}

unsigned Thread::Resume()
{
    return THREAD_CONTROL_FAILED;
}

bool Thread::IsCallerTheThread() const
{
    return threadId_.load() == Platform::CurrentThreadId() && running_.load();
}

void Thread::Join()
{
    std::lock_guard<std::mutex> hold(handleLock_);
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
    {
        thread_.join();
    }
}

void Thread::Procedure()
{
    threadId_.store(Platform::CurrentThreadId());
    started_.Set();
    try
    {
        // A recovery point for a thread that installs the fault translator for itself.
        Platform::RunGuarded(
            [this]
            {
                RunThreadBeginHook();
                OnBegin();
                while (stopEvent_.Wait(0) != WAIT_SIGNALLED)
                {
                    Run();
                }
                OnEnd();
            });
    }
    catch (const Seh&)
    {
        // A translated fault ends this thread only; crash handling has already reported it.
    }
    running_.store(false);
}

} // namespace Tarn
