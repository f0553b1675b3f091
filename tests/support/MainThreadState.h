// For tests of waiting: lets a helper thread hold back until the test's main thread has gone to
// sleep (in a wait, as far as the test's code goes), read from the process's state in /proc.
#pragma once

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace TarnTest
{

// The main thread's scheduler state: 'R' running, 'S' sleeping, ... ('?' when unreadable).
inline char MainThreadState()
{
    std::ifstream stat("/proc/self/stat");
    std::string line;
    std::getline(stat, line);
    const size_t nameEnd = line.rfind(')'); // the command name may hold blanks and parentheses
    return nameEnd != std::string::npos && nameEnd + 2 < line.size() ? line[nameEnd + 2] : '?';
}

// True once the main thread sleeps; false when it did not within the bound.
inline bool WaitUntilMainThreadSleeps(std::chrono::seconds bound = std::chrono::seconds(30))
{
    const auto giveUp = std::chrono::steady_clock::now() + bound;
    while (MainThreadState() != 'S')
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
