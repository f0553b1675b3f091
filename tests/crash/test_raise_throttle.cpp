// Which raises of a thread the crash filter reports: the first of each, then at most one a minute
// by the installed clock, with the count of those held back.
#include "core/CrashHandler.h"
#include "core/Seh.h"
#include "platform/system/System.h"

#include <gtest/gtest.h>

namespace
{

Platform::ExceptionRecord InfoRecord(const char* message, int arg1)
{
    Platform::ExceptionRecord record;
    record.code = Tarn::EXCEPTION_WITH_INFO;
    record.numberParameters = 3;
    record.information[0] = reinterpret_cast<uintptr_t>(message);
    record.information[1] = Tarn::InfoParameter(arg1);
    record.information[2] = Tarn::InfoParameter(0);
    return record;
}

class RaiseThrottleTest : public testing::Test
{
protected:
    RaiseThrottleTest() : previous_(Platform::SetClock(&clock_)) {}
    ~RaiseThrottleTest() override { Platform::SetClock(previous_); }

    // Whether the raise is reported after `advanceMs`; -1 when held back, else the repeats told.
    int RaiseAfter(int64_t advanceMs, const Platform::ExceptionRecord& record)
    {
        clock_.AdvanceMilliseconds(advanceMs);
        uint32_t heldBack = 0;
        return throttle_.ShouldReport(record, heldBack) ? static_cast<int>(heldBack) : -1;
    }

    Platform::ManualClock clock_;
    Platform::Clock* previous_;
    Tarn::RaiseThrottle throttle_;
};

TEST_F(RaiseThrottleTest, SameRaiseIsReportedFirstThenOncePerMinuteWithTheRepeatsHeldBack)
{
    const Platform::ExceptionRecord raise = InfoRecord("Tarn::LogWriter::Write", 0);
    const struct
    {
        int64_t advanceMs;
        int expected;
    } steps[] = {
        {0, 0},                           // the first report
        {1, -1},                          // held back
        {30000, -1},                      // held back
        {29998, -1},                      // 59,999 ms after the report: still held back
        {1, 3},                           // a minute after the report: reported with the three held back
        {59999, -1}, {1, 1}, {600000, 0}, // ten quiet minutes: reported, nothing held back
    };
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        EXPECT_EQ(RaiseAfter(steps[i].advanceMs, raise), steps[i].expected) << "step " << i;
    }
}

TEST_F(RaiseThrottleTest, DifferentTextsOrIntegersAreThrottledApart)
{
    // The same text in another buffer is the same raise.
    char copy[] = "X";
    EXPECT_EQ(RaiseAfter(0, InfoRecord("X", 7)), 0);
    EXPECT_EQ(RaiseAfter(0, InfoRecord(copy, 7)), -1);
    EXPECT_EQ(RaiseAfter(0, InfoRecord("X", 8)), 0);
    EXPECT_EQ(RaiseAfter(0, InfoRecord("Y", 7)), 0);
    EXPECT_EQ(RaiseAfter(0, InfoRecord("Y", 7)), -1);
}

TEST_F(RaiseThrottleTest, TheLeastRecentlyReportedRaiseIsForgottenWhenTheTableIsFull)
{
    static char texts[Tarn::RaiseThrottle::REMEMBERED + 1][8];
    for (size_t i = 0; i <= Tarn::RaiseThrottle::REMEMBERED; ++i)
    {
        std::snprintf(texts[i], sizeof texts[i], "R%zu", i);
        EXPECT_EQ(RaiseAfter(1, InfoRecord(texts[i], 0)), 0) << i;
    }
    EXPECT_EQ(RaiseAfter(1, InfoRecord(texts[0], 0)), 0) << "forgotten: reported as new";
    EXPECT_EQ(RaiseAfter(1, InfoRecord(texts[Tarn::RaiseThrottle::REMEMBERED], 0)), -1);
}

} // namespace
