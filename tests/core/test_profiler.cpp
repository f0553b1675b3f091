// The scoped profiler under a manual clock: threshold, elapsed time and its log line.
#include "core/Profiler.h"
#include "platform/system/System.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Runs the profiler on a manual clock, so the elapsed time is exactly what a test advances, and
// captures the log to see whether a line was written. A scope logs when it ends if its elapsed
// milliseconds have reached the threshold; Report makes the same check on demand with its own
// text.
class ProfilerTest : public ::testing::Test
{
protected:
    // SetClock returns the clock it replaces. TearDown must put that one back, because the manual
    // clock is a member and dies with the fixture.
    void SetUp() override { previous_ = Platform::SetClock(&clock); }
    void TearDown() override { Platform::SetClock(previous_); }

    // The INFO lines logged so far.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const TarnTest::LogLine& line : log_.Lines())
        {
            if (line.level == Tarn::LOG_INFO && line.category == "INFO")
                lines.push_back(line.message);
        }
        return lines;
    }

    Platform::ManualClock clock;

private:
    Platform::Clock* previous_ = nullptr;
    TarnTest::LogCapture log_;
};

TEST_F(ProfilerTest, SlowScopeLogsNameElapsedAndDescription)
{
    {
        // The inner braces end the profiler before the log is checked, since its destructor writes
        // the line.
        Tarn::Profiler profiler("TarnExcel::ClassLoader::Load", 10, "./XML/Class.XML");
        clock.AdvanceMilliseconds(12);
    }
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0], "Name=TarnExcel::ClassLoader::Load ElapsedTick=12.000000 Desc=./XML/Class.XML");
}

TEST_F(ProfilerTest, FastScopeLogsNothing)
{
    {
        Tarn::Profiler profiler("TarnExcel::ClassLoader::Load", 10, "./XML/Class.XML");
        clock.AdvanceMilliseconds(3);
    }
    EXPECT_TRUE(Lines().empty());
}

TEST_F(ProfilerTest, ThresholdIsInclusive)
{
    Tarn::Profiler profiler("X", 10, "");
    // 9999 microseconds are 9.999 ms, just under 10; one more reaches the threshold. The single
    // line found below shows that the early report wrote nothing.
    clock.AdvanceMicroseconds(9999);
    EXPECT_FALSE(profiler.Report("early"));
    clock.AdvanceMicroseconds(1);
    EXPECT_TRUE(profiler.Report("on time %d", 1));
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0], "Name=X ElapsedTick=10.000000 Desc=on time 1");
    clock.AdvanceMilliseconds(-100); // keep the destructor quiet
}

TEST_F(ProfilerTest, ZeroThresholdAlwaysLogsAndElapsedIsNeverNegative)
{
    {
        Tarn::Profiler profiler("TarnExcel::DataLoader::Load", 0, "");
        EXPECT_EQ(profiler.Elapsed(), 0.0);
        // The difference of -5 ms is raised to 0, which still meets a threshold of 0, so the scope
        // logs.
        clock.AdvanceMilliseconds(-5); // a clock that went backwards
        EXPECT_EQ(profiler.Elapsed(), 0.0);
    }
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0], "Name=TarnExcel::DataLoader::Load ElapsedTick=0.000000 Desc=");
}

TEST_F(ProfilerTest, ElapsedIsFractionalMilliseconds)
{
    Tarn::Profiler profiler("X", 1000, "%s-%d", "desc", 7);
    clock.AdvanceMicroseconds(1500);
    EXPECT_DOUBLE_EQ(profiler.Elapsed(), 1.5);
}

TEST_F(ProfilerTest, LongTextsAreCutToTheBuffer)
{
    const std::string longText(3000, 'd');
    {
        Tarn::Profiler profiler("X", 0, "%s", longText.c_str());
    }
    ASSERT_EQ(Lines().size(), 1u);
    // Only the description is cut: 1023 of its 3000 characters remain, which fits a 1024-byte
    // buffer with its terminating zero.
    EXPECT_EQ(Lines()[0], "Name=X ElapsedTick=0.000000 Desc=" + std::string(1023, 'd'));
}

} // namespace
