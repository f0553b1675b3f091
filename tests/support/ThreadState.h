// For tests of waiting, from the process's state in /proc: whether the main thread sleeps (so that
// a helper thread can hold back until it waits), and how often a thread went to sleep.
#pragma once

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace TarnTest
{

// The voluntary context switches that a /proc status file counts; -1 when unreadable.
inline long SleepsIn(const char* statusFile)
{
    std::ifstream status(statusFile);
    const std::string field = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(status, line);)
    {
        if (line.rfind(field, 0) == 0)
        {
            return std::stol(line.substr(field.size()));
        }
    }
    return -1;
}

// How many times the main thread has gone to sleep (voluntary context switches); -1 when
// unreadable. /proc/self/status counts the main thread alone, whichever thread reads it.
inline long SleepsOfMainThread()
{
    return SleepsIn("/proc/self/status");
}

// How many times the calling thread has given up the processor to wait; -1 when unreadable.
inline long SleepsOfThisThread()
{
    return SleepsIn("/proc/thread-self/status");
}

// The main thread's scheduler state: 'R' running, 'S' sleeping, ... ('?' when unreadable).
inline char MainThreadState()
{
    std::ifstream stat("/proc/self/stat");
    std::string line;
    std::getline(stat, line);
    const size_t nameEnd = line.rfind(')'); // the command name may hold blanks and parentheses
    return nameEnd != std::string::npos && nameEnd + 2 < line.size() ? line[nameEnd + 2] : '?';
}

// True once the main thread sleeps, having gone to sleep more than `sleepsBefore` times (its
// SleepsOfMainThread() at some earlier moment: so it woke and slept again since); false when it
// did not within the bound.
inline bool WaitUntilMainThreadSleeps(long sleepsBefore = -1,
                                      std::chrono::seconds bound = std::chrono::seconds(30))
{
    const auto giveUp = std::chrono::steady_clock::now() + bound;
    while (MainThreadState() != 'S' || SleepsOfMainThread() <= sleepsBefore)
    {
        if (std::chrono::steady_clock::now() > giveUp)
        {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

} // namespace TarnTest
