// The logging front door: each function's level and category, the logger installing itself as
// the output, and a hook of one's own in its place.
#include "core/Log.h"
#include "log/Logger.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

using FrontDoorFunction = void (*)(const char* format, ...);

// Each row pairs a front door function with what it must produce. Both tests walk the same table,
// and the hook test also uses its order as the expected order of arrival.
struct FrontDoorCase
{
    const char* name;
    FrontDoorFunction log;
    int level;
    const char* category;
    bool onInGlobalLogger; // debug is off in the global logger
};

const FrontDoorCase kFrontDoorCases[] = {
    {"error", &Tarn::LogError, Tarn::LOG_ERROR, "ERROR", true},
    {"alarm", &Tarn::LogAlarm, Tarn::LOG_ALARM, "ALARM", true},
    {"info", &Tarn::LogInfo, Tarn::LOG_INFO, "INFO", true},
    {"debug", &Tarn::LogDebug, Tarn::LOG_DEBUG, "DEBUG", false},
};

// What a hook of the test's own was handed.
struct HookedLine
{
    int level;
    std::string category;
    std::string message;
};
// RecordingHook has no object of its own to write into, so it collects here. The list outlives a
// test, so a test that uses it must clear it first.
std::vector<HookedLine> g_hooked;

void RecordingHook(int level, const char* category, const char* format, va_list arguments)
{
    // vsnprintf cuts longer text to 255 characters plus the terminator. The lines logged here,
    // such as "error 42", stay far below that.
    char message[256];
    std::vsnprintf(message, sizeof message, format, arguments);
    g_hooked.push_back({level, category, message});
}

// Puts the hook that was in place back when the test ends, whatever it changed.
class FrontDoor : public ::testing::Test
{
protected:
    ~FrontDoor() override { Tarn::SetLogOutputFunction(previous_); }
    // Read while the fixture is built, before a test body can change the hook, so the destructor
    // restores the right one even after a failed ASSERT.
    const Tarn::LogOutputFunction previous_ = Tarn::GetLogOutputFunction();
};

TEST_F(FrontDoor, EachFunctionReachesTheGlobalLoggerWithItsLevelAndCategory)
{
    ASSERT_NE(previous_, nullptr) << "the logger installs itself before main";
    for (const FrontDoorCase& c : kFrontDoorCases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each row keeps the lines of earlier rows out of the count.
        TarnTest::LogCapture capture;
        c.log("%s [%d] %s", "Tarn::FrontDoor::Case", 7, c.name);
        const std::vector<TarnTest::LogLine> lines = capture.Lines();
        // The debug row has to leave here, since the checks below read lines[0].
        if (!c.onInGlobalLogger)
        {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, c.level);
        EXPECT_EQ(lines[0].category, c.category);
        EXPECT_EQ(lines[0].message, std::string("Tarn::FrontDoor::Case [7] ") + c.name);
    }
}

TEST_F(FrontDoor, AHookOfOnesOwnTakesEveryLineInsteadOfTheLogger)
{
    g_hooked.clear();
    TarnTest::LogCapture capture;
    // Only the output function changes; the capture stays on the logger to show that nothing
    // arrives there.
    Tarn::SetLogOutputFunction(&RecordingHook);
    for (const FrontDoorCase& c : kFrontDoorCases)
    {
        c.log("%s %u", c.name, 42u);
    }
    // Asserted, not merely expected, because the loop below uses the same index for both lists.
    ASSERT_EQ(g_hooked.size(), std::size(kFrontDoorCases));
    for (size_t i = 0; i < g_hooked.size(); ++i)
    {
        EXPECT_EQ(g_hooked[i].level, kFrontDoorCases[i].level);
        EXPECT_EQ(g_hooked[i].category, kFrontDoorCases[i].category);
        EXPECT_EQ(g_hooked[i].message, std::string(kFrontDoorCases[i].name) + " 42");
    }
    EXPECT_TRUE(capture.Lines().empty()) << "the logger was bypassed";
}

TEST_F(FrontDoor, WithoutAHookALineGoesToStandardError)
{
    Tarn::SetLogOutputFunction(nullptr);
    EXPECT_EQ(Tarn::GetLogOutputFunction(), nullptr);
    ::testing::internal::CaptureStderr();
    Tarn::LogAlarm("%s Complete [%d]", "Tarn::FrontDoor::Bare", 3);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[2:ALARM] Tarn::FrontDoor::Bare Complete [3]\n");
}

} // namespace
