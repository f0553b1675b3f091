// Small synchronisation wrappers: an auto-reset event, a re-entrant critical section and its
// scoped lock.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Tarn
{

// Results of Event::Wait, numbered as the platform's wait results.
constexpr uint32_t WAIT_SIGNALLED = 0;
constexpr uint32_t WAIT_TIMED_OUT = 258;
constexpr uint32_t WAIT_INFINITE = 0xFFFFFFFF;

// An unnamed auto-reset event, created non-signalled: one Wait that sees it signalled resets it.
class Event
{
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    // Zero time-out by default (a poll). WAIT_SIGNALLED or WAIT_TIMED_OUT.
    uint32_t Wait(uint32_t timeoutMs = 0);

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool signalled_ = false;
};

// Re-entrant for the owning thread.
class CriticalSection
{
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() { mutex_.lock(); }
    void Leave() { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

// Holds a CriticalSection for the lifetime of a scope.
class ScopedLock
{
public:
    explicit ScopedLock(CriticalSection& section) : section_(section) { section_.Enter(); }
    ~ScopedLock() { section_.Leave(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    CriticalSection& section_;
};

} // namespace Tarn
