// The frame timer.
#include "view/FrameTimer.h"

#include "platform/system/System.h"

namespace TarnView
{

// The period is a snapshot: a later change of the referenced rate shows in Period() only after
// SetPeriodFromRate(). A rate of 50 gives 0.02.
FrameTimer::FrameTimer(const float& rate) : rate_(rate), period_(1.0f / rate) {}

void FrameTimer::SetPeriodFromRate()
{
    period_ = 1.0f / rate_;
}

float FrameTimer::Elapsed()
{
    // The first call falls through to the reading below, so it measures just the gap since the
    // start value.
    if (!initialised_)
    {
        initialised_ = true;
        counterFrequency_ = Platform::QueryCounterFrequency();
        highResolution_ = counterFrequency_ > 0;
        if (highResolution_)
        {
            lastCounter_ = Platform::QueryCounter();
        }
        else
        {
            lastTick_ = Platform::GetTickCount();
        }
    }
    if (highResolution_)
    {
        const int64_t counter = Platform::QueryCounter();
        const double elapsed =
            static_cast<double>(counter - lastCounter_) / static_cast<double>(counterFrequency_);
        lastCounter_ = counter;
        return static_cast<float>(elapsed);
    }
    // Unsigned difference: the 32-bit tick count wraps after 49.7 days.
    const uint32_t tick = Platform::GetTickCount();
    // Across a wrap, from 0xFFFFFFF0 to 0x10, the difference is still 32 ms.
    const uint32_t elapsedMs = tick - lastTick_;
    lastTick_ = tick;
    return static_cast<float>(elapsedMs * 0.001);
}

} // namespace TarnView
