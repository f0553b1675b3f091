// FrameTimer: the seconds between two calls, from the high-resolution counter of the installed
// clock (or its millisecond tick count where no counter exists), and the frame accumulator.
#pragma once

#include <cstdint>

namespace TarnView
{

class FrameTimer
{
public:
    // The rate is the owner's frame-rate field, read by reference.
    explicit FrameTimer(const float& rate);

    // Seconds since the previous call; the first call only starts the count and returns 0.
    float Elapsed();

    void SetPeriodFromRate();
    float Period() const { return period_; }

    float accumulator = 0.0f; // seconds of frames owed; the frame loop adds and spends it

private:
    const float& rate_;
    bool initialised_ = false;
    bool highResolution_ = false;
    int64_t lastCounter_ = 0;
    int64_t counterFrequency_ = 0;
    uint32_t lastTick_ = 0; // milliseconds, where no counter exists
    float period_;
};

} // namespace TarnView
