// What a folder watch reports up to a file saved last: hosts deliver the changes of a save when
// they get to it, so a test takes them until that file comes, and then has everything before it.
#pragma once

#include "platform/system/FileWatch.h"
#include "platform/system/System.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace TarnTest
{

// The changes until `last` is among them, or all there were when a generous bound has passed.
inline std::vector<std::string> ChangesUpTo(Platform::FileWatch& watch, const std::string& last)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<std::string> changes;
    for (;;)
    {
        const std::vector<std::string> taken = watch.TakeChanges();
        changes.insert(changes.end(), taken.begin(), taken.end());
        if (std::find(changes.begin(), changes.end(), last) != changes.end() ||
            std::chrono::steady_clock::now() > giveUp)
            break;
        Platform::SleepMilliseconds(5);
    }
    return changes;
}

} // namespace TarnTest
