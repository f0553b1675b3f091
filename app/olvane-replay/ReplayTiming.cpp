// Frame timing with the real clocks of the standard library (the game's own clock is manual).
#include "ReplayTiming.h"

#include <cstdio>

namespace Replay
{

// Each frame is bracketed: FrameStarts stamps a wall clock and a CPU clock, FrameEnded adds the
// differences to the totals of the mode named at the start, and Line divides them into means. The
// first-frame time counts from construction, so the object has to be built before whatever that
// time should include.
ReplayTiming::ReplayTiming() : start_(std::chrono::steady_clock::now()) {}

void ReplayTiming::FrameStarts(int32_t mode)
{
    frameMode_ = mode;
    inFrame_ = true;
    frameCpu_ = std::clock();
    frameWall_ = std::chrono::steady_clock::now();
}

void ReplayTiming::FrameEnded()
{
    // An end without a start adds nothing, so one pair of stamps is never counted twice.
    if (!inFrame_)
        return;
    inFrame_ = false;
    const auto now = std::chrono::steady_clock::now();
    // Negative means no frame has ended yet, so only the first one sets this.
    if (firstFrameMs_ < 0)
        firstFrameMs_ = std::chrono::duration<double, std::milli>(now - start_).count();
    Totals& totals = modes_[frameMode_];
    ++totals.frames;
    totals.wallUs += std::chrono::duration<double, std::micro>(now - frameWall_).count();
    totals.cpuUs += double(std::clock() - frameCpu_) * 1e6 / CLOCKS_PER_SEC;
}

std::string ReplayTiming::Line() const
{
    std::string line = "timing";
    char field[96];
    std::snprintf(field, sizeof field, " first_frame_ms=%.2f", firstFrameMs_);
    line += field;
    for (const auto& [mode, totals] : modes_)
    {
        const double frames = totals.frames ? double(totals.frames) : 1.0;
        std::snprintf(field, sizeof field, " mode%d_frames=%llu mode%d_wall_us=%.1f mode%d_cpu_us=%.1f", mode,
                      static_cast<unsigned long long>(totals.frames), mode, totals.wallUs / frames, mode,
                      totals.cpuUs / frames);
        line += field;
    }
    return line;
}

} // namespace Replay
