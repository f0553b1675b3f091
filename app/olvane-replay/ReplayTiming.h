// Real-time measurements of a replay run (option --timing): the time from the program's start to
// the first presented frame, and the wall and CPU time of each frame, summed per mode.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <map>
#include <string>

namespace Replay
{

class ReplayTiming
{
public:
    ReplayTiming();

    // A frame is about to run in the given mode / has run (its work lies between the two calls).
    void FrameStarts(int32_t mode);
    void FrameEnded();

    // "timing first_frame_ms=... modeN_frames=... modeN_wall_us=... modeN_cpu_us=..." (means per frame).
    std::string Line() const;

private:
    struct Totals
    {
        uint64_t frames = 0;
        double wallUs = 0;
        double cpuUs = 0;
    };

    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point frameWall_;
    std::clock_t frameCpu_ = 0;
    int32_t frameMode_ = -1;
    bool inFrame_ = false;
    double firstFrameMs_ = -1;
    std::map<int32_t, Totals> modes_;
};

} // namespace Replay
