// Logger levels, callbacks and formatting, log file naming and the time texts.
#include "core/Paths.h"
#include "core/Seh.h"
#include "log/LogWriter.h"
#include "log/Logger.h"
#include "log/TimeText.h"
#include "platform/system/System.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Tarn::Logger;

// One observed raise. The name is copied into a string, so it stays readable whatever becomes of
// the pointer the observer was given.
struct Raise
{
    std::string name;
    int arg1 = 0;
    int arg2 = 0;
};

// Records EXCEPTION_WITH_INFO raises while it lives.
class RaiseRecorder
{
public:
    RaiseRecorder()
    {
        // The observer captures this, so the recorder must stay where it was built. The observer
        // it replaces is kept for the destructor, which lets recorders nest as long as they end in
        // reverse order.
        previous_ = Tarn::SetRaiseObserver(
            [this](const char* name, int a, int b) {
                raises.push_back({name, a, b});
            });
    }
    ~RaiseRecorder() { Tarn::SetRaiseObserver(previous_); }
    std::vector<Raise> raises;

private:
    Tarn::RaiseObserver previous_;
};

// 14 December 2026, 09:05:03.007 on a clock that only moves when told.
class ClockFixture : public ::testing::Test
{
protected:
    // The constructor body runs after clock_ is built, and the destructor body before it is
    // destroyed, so the platform is never left with a pointer to a dead clock.
    ClockFixture() { previous_ = Platform::SetClock(&clock_); }
    ~ClockFixture() override { Platform::SetClock(previous_); }

    Platform::ManualClock clock_{{2026, 12, 1, 14, 9, 5, 3, 7}};

private:
    Platform::Clock* previous_ = nullptr;
};

// A logger with the global logger's levels that is never started: records are refused.
void AddStandardLevels(Logger& logger)
{
    // The leading 0 leaves debug switched off, while the -1 of the others switches them on.
    // LogTextRunsOnlyForEnabledLevels depends on that difference.
    logger.Add({0, "debug"}, Tarn::LOG_DEBUG, Tarn::LOG_PERIOD_HOUR);
    logger.Add({-1, "info"}, Tarn::LOG_INFO, Tarn::LOG_PERIOD_HOUR);
    logger.Add({-1, "error"}, Tarn::LOG_ERROR, Tarn::LOG_PERIOD_DAY);
    logger.Add({-1, "alaram"}, Tarn::LOG_ALARM, Tarn::LOG_PERIOD_DAY);
}

// Two different reasons keep a line out: debug is switched off, and level 9 was never added. For
// level 9 GetLogState returns null, so its result must be checked before use.
TEST(Logger, GlobalLoggerIgnoresTheDebugLevelAndUnknownLevels)
{
    Logger& global = Tarn::TarnLogger::Instance();
    TarnTest::LogCapture capture(global);
    Tarn::Log(global, Tarn::LOG_DEBUG, "DEBUG", "%s", "not shown");
    Tarn::Log(global, 9, "INFO", "%s", "not shown");
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_FALSE(global.IsEnabled(Tarn::LOG_DEBUG));
    EXPECT_TRUE(global.IsEnabled(Tarn::LOG_INFO));
    ASSERT_NE(global.GetLogState(Tarn::LOG_ALARM), nullptr);
    EXPECT_EQ(global.GetLogState(Tarn::LOG_ALARM)->name, "alaram");
    EXPECT_EQ(global.GetLogState(9), nullptr);
}

// WriteFile reports the failure as a line of its own, with the unknown level in brackets, and the
// text "lost" does not appear. The report goes out at info, so that level has to be added for the
// capture to see it.
TEST(Logger, WriteFileForAnUnknownLevelLogsAtInfoAndFails)
{
    Logger logger;
    AddStandardLevels(logger);
    TarnTest::LogCapture capture(logger);
    EXPECT_FALSE(logger.WriteFile("lost", 9, "INFO"));
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Tarn::LOG_INFO);
    EXPECT_EQ(lines[0].category, "INFO");
    EXPECT_EQ(lines[0].message, "Tarn::Logger::WriteFile NULL == pLogState [9]");
}

TEST(Logger, AddingALevelTwiceRaisesAndKeepsTheFirst)
{
    Logger logger;
    AddStandardLevels(logger);
    RaiseRecorder recorder;
    // Only the level has to match for a refusal; the new name and period do not help. The refusal
    // is both raised and returned as false.
    EXPECT_FALSE(logger.Add({-1, "again"}, Tarn::LOG_INFO, Tarn::LOG_PERIOD_DAY));
    ASSERT_EQ(recorder.raises.size(), 1u);
    EXPECT_EQ(recorder.raises[0].name, "Tarn::Logger::Add");
    EXPECT_EQ(recorder.raises[0].arg1, 0);
    EXPECT_EQ(recorder.raises[0].arg2, 0);
    EXPECT_EQ(logger.GetLogState(Tarn::LOG_INFO)->name, "info");
}

TEST(Logger, CallbacksRunInKeyOrderWithLevelCategoryAndMessage)
{
    Logger logger;
    AddStandardLevels(logger);
    std::vector<std::string> calls;
    // Key 5 is registered before key 1, so calls made in order of registration would fail the
    // comparison below.
    logger.RegisterCallback(5, [&](int level, const std::string& category, const char* message)
                            { calls.push_back("5:" + std::to_string(level) + category + message); });
    logger.RegisterCallback(1, [&](int level, const std::string& category, const char* message)
                            { calls.push_back("1:" + std::to_string(level) + category + message); });
    // The logger was never started, yet both callbacks run: they do not depend on the writer.
    // LOG_ERROR is 3, so the first entry begins "1:3ERROR".
    Tarn::Log(logger, Tarn::LOG_ERROR, "ERROR", "%s Failed [%d]", "Tarn::X::Y", 42);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"1:3ERRORTarn::X::Y Failed [42]", "5:3ERRORTarn::X::Y Failed [42]"}));
}

// A taken key and a missing key each raise as well as return false. The empty callback for the
// free key 8 only returns false, which is why two raises are expected and not three.
TEST(Logger, CallbackKeysAreCheckedAndEmptyCallbacksRefused)
{
    Logger logger;
    RaiseRecorder recorder;
    const auto ignore = [](int, const std::string&, const char*) {};
    EXPECT_TRUE(logger.RegisterCallback(7, ignore));
    EXPECT_FALSE(logger.RegisterCallback(7, ignore));
    EXPECT_TRUE(logger.RemoveCallback(7));
    EXPECT_FALSE(logger.RemoveCallback(7));
    EXPECT_FALSE(logger.RegisterCallback(8, Tarn::LogCallback()));
    ASSERT_EQ(recorder.raises.size(), 2u);
    EXPECT_EQ(recorder.raises[0].name, "Tarn::Logger::RegisterCallback");
    EXPECT_EQ(recorder.raises[1].name, "Tarn::Logger::RemoveCallback");
}

// Of 10000 characters the first 8191 arrive and the rest is dropped. The line is still delivered,
// once, without an error.
TEST(Logger, LongMessagesAreCutAt8191Characters)
{
    Logger logger;
    AddStandardLevels(logger);
    TarnTest::LogCapture capture(logger);
    const std::string longText(10000, 'a');
    Tarn::Log(logger, Tarn::LOG_INFO, "INFO", "%s", longText.c_str());
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].message, std::string(8191, 'a'));
}

TEST(Logger, LogTextRunsOnlyForEnabledLevels)
{
    Logger logger;
    AddStandardLevels(logger);
    TarnTest::LogCapture capture(logger);
    // Read as a printf format, the "% d" in this text would be a conversion looking for an
    // argument that was not passed.
    EXPECT_TRUE(logger.LogText(Tarn::LOG_ALARM, "ALARM", "100% done"));
    EXPECT_FALSE(logger.LogText(Tarn::LOG_DEBUG, "DEBUG", "off"));
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].message, "100% done"); // not a format: taken as it stands
}

// Info is a known level here, so the false from WriteFile comes from the writer that was not
// started and not from a failed look-up. Enqueue refuses in the same way when called directly.
TEST(Logger, WriterThatIsNotRunningRefusesRecords)
{
    Logger logger;
    AddStandardLevels(logger);
    EXPECT_FALSE(logger.WriteFile("refused", Tarn::LOG_INFO, "INFO"));
    EXPECT_FALSE(logger.Writer().Enqueue(Tarn::LOG_DATA{}));
}

// The game's name names its state folder: the program's own until the game sets one, and never a
// name that would lead out of the state folder.
TEST(TarnLogger, GameNameIsTheProgramsUntilTheGameSetsASafeOne)
{
    // The name is shared by the whole process. This check holds only while no earlier test has
    // left another name set, hence the reset at the end.
    EXPECT_EQ(Tarn::TarnLogger::GameName(), Tarn::ModuleName());
    EXPECT_TRUE(Tarn::TarnLogger::SetGameName("olvane"));
    EXPECT_EQ(Tarn::TarnLogger::GameName(), "olvane");
    // Empty, the two dot names and anything with either kind of slash are refused, and a refusal
    // leaves the name set before in place.
    for (const std::string unsafe : {"", ".", "..", "../other", "a/b", "a\\b"})
    {
        EXPECT_FALSE(Tarn::TarnLogger::SetGameName(unsafe)) << unsafe;
        EXPECT_EQ(Tarn::TarnLogger::GameName(), "olvane") << unsafe;
    }
    Tarn::TarnLogger::SetGameName(Tarn::ModuleName());
}

using DebugOutput = ClockFixture;

TEST_F(DebugOutput, WritesOneDatedLinePerCallAndCanBeSwitchedOff)
{
    Logger logger;
    AddStandardLevels(logger);
    logger.SetDebugOutput(true);
    // Each capture covers one call: reading the captured text also ends the capture, so the second
    // half has to begin a new one.
    testing::internal::CaptureStderr();
    Tarn::Log(logger, Tarn::LOG_ERROR, "ERROR", "%s Failed", "X");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "2026-12-14 09:05:03 [3:ERROR] X Failed\n");

    logger.SetDebugOutput(false);
    logger.SetDebugOutput(false); // harmless when already off
    testing::internal::CaptureStderr();
    Tarn::Log(logger, Tarn::LOG_ERROR, "ERROR", "%s Failed", "X");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // A key can be registered only while it is free, so success here shows that switching the
    // output off removed its callback.
    EXPECT_TRUE(logger.RegisterCallback(Tarn::DEBUG_OUTPUT_KEY, [](int, const std::string&, const char*) {}));
}

using TimeText = ClockFixture;

TEST_F(TimeText, StampsAndDatesComeFromTheInstalledClock)
{
    // The 7 milliseconds follow the seconds as a single digit, so 09:05:03.007 becomes 0905037 and
    // the length of the text varies.
    EXPECT_EQ(Tarn::TimeStampText(), "20261214_0905037"); // milliseconds unpadded
    EXPECT_EQ(Tarn::DateTimeText(), "2026-12-14 09:05:03");
    // The expected time has 0 milliseconds where the clock has 7: the result counts whole seconds.
    EXPECT_EQ(Tarn::NowAsTime(), Platform::LocalTimeToCalendar({2026, 12, 1, 14, 9, 5, 3, 0}));
}

TEST(ParseDateTime, ReadsLocalDateAndTimeText)
{
    EXPECT_EQ(Tarn::ParseDateTime("2026-12-14 09:05:03"),
              Platform::LocalTimeToCalendar({2026, 12, 1, 14, 9, 5, 3, 0}));
    EXPECT_EQ(Tarn::ParseDate("2026-12-14"), Platform::LocalTimeToCalendar({2026, 12, 1, 14, 0, 0, 0, 0}));
    // ParseDate gives midnight, so the two results differ by exactly 9 hours, 5 minutes and 3
    // seconds, or 32703 seconds.
    EXPECT_EQ(Tarn::ParseDate("2026-12-14") + 9 * 3600 + 5 * 60 + 3,
              Tarn::ParseDateTime("2026-12-14 09:05:03"));
    // Text in the right shape is still refused when a value is out of range, such as month 13 or
    // hour 25.
    for (const char* bad : {"", "yesterday", "2026-13-40 00:00:00", "2026-12-14 25:00:00"})
    {
        EXPECT_EQ(Tarn::ParseDateTime(bad), -1) << bad;
    }
    EXPECT_EQ(Tarn::ParseDate("not a date"), -1);
}

struct NamingCase
{
    int period;
    Platform::LocalTime time;
    const char* path;
};

TEST(LogFileInfo, NamesFilesByPeriodFromTheRecordTime)
{
    // One millisecond apart, on either side of a full hour, so the hourly names must change from
    // _13 to _14.
    const Platform::LocalTime beforeTwo{2026, 12, 1, 14, 13, 59, 59, 999};
    const Platform::LocalTime two{2026, 12, 1, 14, 14, 0, 0, 0};
    const std::vector<NamingCase> cases = {
        {Tarn::LOG_PERIOD_RECORD, beforeTwo, ".\\Log\\\\Game_20261214_135959_999.info"},
        {Tarn::LOG_PERIOD_MINUTE, beforeTwo, ".\\Log\\\\Game_20261214_1359.info"},
        {Tarn::LOG_PERIOD_HOUR, beforeTwo, ".\\Log\\\\Game_20261214_13.info"},
        {Tarn::LOG_PERIOD_HOUR, two, ".\\Log\\\\Game_20261214_14.info"},
        {Tarn::LOG_PERIOD_DAY, two, ".\\Log\\\\Game_20261214.info"},
    };
    // The folder already ends in a backslash and MakePath adds another, which is why the expected
    // paths have two in a row.
    const std::string folder = ".\\Log\\";
    for (const NamingCase& c : cases)
    {
        Tarn::LogFileInfo info("Game", "info", c.period, folder);
        std::string path;
        EXPECT_TRUE(info.MakePath(c.time, path));
        EXPECT_EQ(path, c.path);
    }
}

TEST(LogFileInfo, FollowsTheFolderItRefersToAndRefusesOverlongPaths)
{
    // The info refers to this string instead of copying it. Later assignments change the paths it
    // makes, and the string must outlive it.
    std::string folder;
    Tarn::LogFileInfo info("Game", "error", Tarn::LOG_PERIOD_DAY, folder);
    const Platform::LocalTime time{2026, 12, 1, 14, 0, 0, 0, 0};
    std::string path;
    EXPECT_TRUE(info.MakePath(time, path));
    EXPECT_EQ(path, "\\Game_20261214.error"); // an empty folder leaves a bare backslash

    // The 20 are the backslash, "Game", the underscore, eight digits of date and ".error": 1 + 4 +
    // 1 + 8 + 6.
    folder = std::string(239, 'f'); // 239 + 20 = 259 characters fit
    EXPECT_TRUE(info.MakePath(time, path));
    EXPECT_EQ(path.size(), 259u);
    folder = std::string(240, 'f'); // 260 do not
    EXPECT_FALSE(info.MakePath(time, path));
    EXPECT_LT(path.size(), Tarn::LOG_PATH_BUFFER);

    Tarn::LogFileInfo unknown("Game", "error", 3, folder);
    EXPECT_FALSE(unknown.MakePath(time, path));
}

// The refused second add raises but drops no record. Only the write for level 9, which has no
// files, counts as dropped, so there are two raises and one drop.
TEST(LogWriter, RaisesForADuplicateLevelAndForARecordWithoutFiles)
{
    Tarn::LogWriter writer;
    RaiseRecorder recorder;
    EXPECT_TRUE(writer.AddLogFileInfo("Game", "info", Tarn::LOG_INFO, Tarn::LOG_PERIOD_HOUR));
    EXPECT_FALSE(writer.AddLogFileInfo("Game", "other", Tarn::LOG_INFO, Tarn::LOG_PERIOD_DAY));
    Tarn::LOG_DATA record{-1, 9, "INFO", "no files for level 9", {}};
    EXPECT_FALSE(writer.Write(record));
    ASSERT_EQ(recorder.raises.size(), 2u);
    EXPECT_EQ(recorder.raises[0].name, "Tarn::LogWriter::AddLogFileInfo");
    EXPECT_EQ(recorder.raises[1].name, "Tarn::LogWriter::Write");
    EXPECT_EQ(writer.DroppedRecords(), 1u);
    EXPECT_EQ(Tarn::LogWriter::GetInstance(), &writer);
}

} // namespace
