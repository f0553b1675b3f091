// The auto-reset event over a mutex and a condition variable.
#include "core/Sync.h"

#include <chrono>

namespace Tarn
{

void Event::Set()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        signalled_ = true;
    }
    changed_.notify_one();
}

uint32_t Event::Wait(uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> hold(lock_);
    const auto isSignalled = [this] { return signalled_; };
    if (timeoutMs == 0)
    {
        // A poll: a condition variable's zero-length wait still sleeps and wakes the thread.
        if (!signalled_)
        {
            return WAIT_TIMED_OUT;
        }
    }
    else if (timeoutMs == WAIT_INFINITE)
    {
        changed_.wait(hold, isSignalled);
    }
    else if (!changed_.wait_for(hold, std::chrono::milliseconds(timeoutMs), isSignalled))
    {
        return WAIT_TIMED_OUT;
    }
    signalled_ = false;
    return WAIT_SIGNALLED;
}

} // namespace Tarn
