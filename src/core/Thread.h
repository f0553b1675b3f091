// Thread: a worker whose thread calls Run over and over until it is told to stop.
#pragma once

#include "core/Sync.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace Tarn
{

// What Suspend and Resume return: the platform's failure value, as there is no portable way
// to suspend another thread.
constexpr unsigned THREAD_CONTROL_FAILED = static_cast<unsigned>(-1);

// A derived class whose Run uses its own members must Close (stop and join) in its own
// destructor: by the time ~Thread runs, the derived part is gone.
class Thread
{
public:
    Thread() = default;
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // From another thread: Stop, then wait for the thread. In any case the handle is released;
    // called on the thread itself it only releases the handle.
    virtual void Close();
    // Asks the thread to leave its loop (one signal stops one run of the loop).
    virtual void Stop();
    // One step of work.
    virtual void Run() = 0;
    // Called once on the new thread before the loop.
    virtual void OnBegin();
    // Called once on the thread after the loop; releases the handle by default.
    virtual void OnEnd();

    // Starts the thread; false when one is already attached or running, or it cannot be created.
    bool Start();
    unsigned Suspend();
    unsigned Resume();

    bool IsAttached() const { return attached_.load(); }
    // The id of the attached thread (Platform::CurrentThreadId numbering), 0 before Start.
    uint32_t GetThreadId() const { return threadId_.load(); }

protected:
    bool IsCallerTheThread() const;
    // Waits for the thread to return, unless the caller is that thread.
    void Join();
    void ReleaseHandle() { attached_.store(false); }

private:
    void Procedure();

    std::mutex handleLock_; // guards thread_ between outside callers
    std::thread thread_;
    std::atomic<bool> attached_{false};
    std::atomic<bool> running_{false};
    std::atomic<uint32_t> threadId_{0};
    Event stopEvent_;
    Event started_;
};

} // namespace Tarn
