// The log writer on real files: naming by period, line formats, everything written at the end,
// many producers, and files that cannot be written.
#include "core/Paths.h"
#include "core/Seh.h"
#include "log/LogWriter.h"
#include "log/Logger.h"
#include "platform/system/System.h"
#include "support/Host.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Tarn::Logger;

constexpr int kBareLevel = 5; // on, without time prefix, one file per day

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> ReadLines(const fs::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

// A temporary log folder, a manual clock at 14 December 2026 13:59:59.999 and a logger of our
// own (not the global one) writing into that folder.
class LogFiles : public ::testing::Test
{
protected:
    LogFiles()
    {
        previousClock_ = Platform::SetClock(&clock_);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() / ("tarn-log-" + std::string(info->name()) + "-" +
                                             std::to_string(Platform::CurrentProcessId()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        folder_ = Platform::FromOsPath(root_.string()) + "\\";
    }
    ~LogFiles() override
    {
        logger_.reset();
        Platform::SetClock(previousClock_);
        std::error_code ignored;
        fs::permissions(root_, fs::perms::owner_all, ignored);
        fs::remove_all(root_, ignored);
    }

    // Levels info (hourly, time prefix), error (daily) and a bare level; then folder and start.
    Logger& StartLogger(const std::string& folder)
    {
        logger_ = std::make_unique<Logger>();
        logger_->Add({-1, "info"}, Tarn::LOG_INFO, Tarn::LOG_PERIOD_HOUR);
        logger_->Add({-1, "error"}, Tarn::LOG_ERROR, Tarn::LOG_PERIOD_DAY);
        logger_->Add({Tarn::LOG_FLAG_ON, "bare"}, kBareLevel, Tarn::LOG_PERIOD_DAY);
        EXPECT_TRUE(logger_->Writer().SetFolder(folder));
        EXPECT_TRUE(logger_->Writer().Start());
        return *logger_;
    }
    Logger& StartLogger() { return StartLogger(folder_); }

    // Destroys the logger: its writer writes out everything still queued.
    void StopLogger() { logger_.reset(); }

    fs::path FileOf(const std::string& suffix) const { return root_ / (Tarn::ModuleName() + "_" + suffix); }

    // Waits (bounded) until the writer has dropped this many records.
    static bool WaitForDropped(Logger& logger, uint64_t count)
    {
        for (int i = 0; i < 10000 && logger.Writer().DroppedRecords() < count; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return logger.Writer().DroppedRecords() == count;
    }

    // Waits (bounded) until the writer has written everything queued and sleeps.
    static bool WaitForIdle(Logger& logger)
    {
        for (int i = 0; i < 10000 && !logger.Writer().IsIdle(); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return logger.Writer().IsIdle();
    }

    // Turns the folder "gone" under the root, set as the log folder, into a plain file.
    void BlockFolder() const
    {
        fs::remove(root_ / "gone");
        std::ofstream(root_ / "gone") << "not a folder";
    }

    Platform::ManualClock clock_{{2026, 12, 1, 14, 13, 59, 59, 999}};
    fs::path root_;
    std::string folder_;
    std::unique_ptr<Logger> logger_;

private:
    Platform::Clock* previousClock_ = nullptr;
};

TEST_F(LogFiles, HourBoundarySplitsFilesAndLinesCarryTheRecordTime)
{
    Logger& logger = StartLogger();
    Tarn::Log(logger, Tarn::LOG_INFO, "INFO", "%s", "first");
    clock_.AdvanceMilliseconds(1);
    Tarn::Log(logger, Tarn::LOG_INFO, "INFO", "%s [%d]", "second", 2);
    Tarn::Log(logger, Tarn::LOG_ERROR, "ERROR", "%s", "failure");
    Tarn::Log(logger, kBareLevel, "BARE", "%s", "plain");
    StopLogger();

    EXPECT_EQ(ReadText(FileOf("20261214_13.info")), "13:59:59,999\tfirst\n");
    EXPECT_EQ(ReadText(FileOf("20261214_14.info")), "14:00:00,000\tsecond [2]\n");
    EXPECT_EQ(ReadText(FileOf("20261214.error")), "14:00:00,000\tfailure\n");
    EXPECT_EQ(ReadText(FileOf("20261214.bare")), "plain\n");
}

TEST_F(LogFiles, EverythingQueuedIsOnDiskAfterTheLoggerIsDestroyed)
{
    constexpr int kRecords = 20000;
    Logger& logger = StartLogger();
    for (int n = 0; n < kRecords; ++n)
    {
        Tarn::Log(logger, Tarn::LOG_ERROR, "ERROR", "record %d", n);
    }
    StopLogger();
    const auto lines = ReadLines(FileOf("20261214.error"));
    ASSERT_EQ(lines.size(), size_t(kRecords));
    EXPECT_EQ(lines.front(), "13:59:59,999\trecord 0");
    EXPECT_EQ(lines.back(), "13:59:59,999\trecord 19999");
}

TEST_F(LogFiles, RecordsReachTheFileWhileTheWriterRuns)
{
    Logger& logger = StartLogger();
    Tarn::Log(logger, kBareLevel, "BARE", "%s", "soon");
    std::string text;
    for (int i = 0; i < 10000 && text.empty(); ++i) // bounded wait, not a timing check
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        text = ReadText(FileOf("20261214.bare"));
    }
    EXPECT_EQ(text, "soon\n");
}

TEST_F(LogFiles, ManyProducersLoseNothingAndKeepEachProducersOrder)
{
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 10000;
    Logger& logger = StartLogger();
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
    {
        producers.emplace_back(
            [&logger, p]
            {
                for (int n = 0; n < kPerProducer; ++n)
                {
                    Tarn::Log(logger, kBareLevel, "BARE", "%d %d", p, n);
                }
            });
    }
    for (auto& producer : producers)
    {
        producer.join();
    }
    StopLogger();

    std::vector<int> next(kProducers, 0);
    bool ordered = true;
    for (const std::string& line : ReadLines(FileOf("20261214.bare")))
    {
        int p = -1, n = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %d", &p, &n), 2) << line;
        ASSERT_TRUE(p >= 0 && p < kProducers) << line;
        ordered = ordered && n == next[p];
        next[p] = n + 1;
    }
    EXPECT_TRUE(ordered);
    EXPECT_EQ(next, std::vector<int>(kProducers, kPerProducer));
}

// Records are reused once written: a small reserve, more records than it holds, and messages
// longer than a reused record's room must all come out whole.
TEST_F(LogFiles, ReusedRecordsCarryTheirOwnMessages)
{
    Logger& logger = StartLogger();
    logger.Writer().Reserve(8);
    const std::string longText(3000, 'L');
    for (int n = 0; n < 100; ++n)
    {
        Tarn::Log(logger, kBareLevel, "BARE", "%d %s", n, n % 10 == 0 ? longText.c_str() : "short");
    }
    StopLogger();
    const auto lines = ReadLines(FileOf("20261214.bare"));
    ASSERT_EQ(lines.size(), 100u);
    for (int n = 0; n < 100; ++n)
    {
        EXPECT_EQ(lines[n], std::to_string(n) + " " + (n % 10 == 0 ? longText : "short"));
    }
}

TEST_F(LogFiles, ASecondFileInfoForALevelIsRefusedAndTheFirstKept)
{
    Logger& logger = StartLogger();
    const auto previous = Tarn::SetRaiseObserver([](const char*, int, int) {});
    EXPECT_FALSE(logger.Writer().AddLogFileInfo("Other", "other", Tarn::LOG_ERROR, Tarn::LOG_PERIOD_HOUR));
    Tarn::SetRaiseObserver(previous);
    Tarn::Log(logger, Tarn::LOG_ERROR, "ERROR", "%s", "kept");
    StopLogger();
    EXPECT_EQ(ReadText(FileOf("20261214.error")), "13:59:59,999\tkept\n");
    EXPECT_FALSE(fs::exists(root_ / "Other_20261214_13.other"));
}

// The folder turns into a plain file after it was set: no log file can be opened there.
TEST_F(LogFiles, UnopenableFileDropsAndCountsRecordsReportsOnceAndOpensOnce)
{
    Logger& logger = StartLogger(folder_ + "gone\\");
    fs::remove(root_ / "gone");
    std::ofstream(root_ / "gone") << "not a folder";

    TarnTest::LogCapture reports(logger);
    TarnTest::LogCapture global; // FileUtil::Open reports through the global logger
    testing::internal::CaptureStderr();
    for (int n = 0; n < 50; ++n)
    {
        Tarn::Log(logger, Tarn::LOG_ERROR, "ERROR", "lost %d", n);
    }
    ASSERT_TRUE(WaitForDropped(logger, 50));
    const std::string errorOutput = testing::internal::GetCapturedStderr();

    EXPECT_EQ(reports.Count("Tarn::LogFileInfo::Open Failed. Path["), 1u);
    EXPECT_EQ(reports.Count("Period[8]"), 1u);
    EXPECT_NE(errorOutput.find("Tarn::LogFileInfo::Open Failed."), std::string::npos);
    EXPECT_EQ(global.Count("Tarn::FileUtil::Open [fp == NULL]."), 1u) << "no retry per record";

    // The process goes on, and so does the logger.
    Tarn::Log(logger, Tarn::LOG_ERROR, "ERROR", "%s", "still running");
    EXPECT_EQ(reports.Count("still running"), 1u);
}

// Passes the global logger's reports of failed opens on to another logger, while it lives.
class ForwardOpenFailures
{
public:
    explicit ForwardOpenFailures(Logger& to)
    {
        Tarn::TarnLogger::Instance().RegisterCallback(
            kKey,
            [&to](int, const std::string& category, const char* message)
            {
                if (std::string(message).find("[fp == NULL]") != std::string::npos)
                {
                    to.LogText(Tarn::LOG_ERROR, category, message);
                }
            });
    }
    ~ForwardOpenFailures() { Tarn::TarnLogger::Instance().RemoveCallback(kKey); }
    ForwardOpenFailures(const ForwardOpenFailures&) = delete;
    ForwardOpenFailures& operator=(const ForwardOpenFailures&) = delete;

private:
    static constexpr int kKey = 2000; // LogCapture keys count from 1000
};

// FileUtil::Open reports a failed open through the global logger, whose writer is the one that
// failed when the global info log cannot be opened. Here the global logger's lines come back to
// the failing logger the same way: the writer must neither write them nor retry per record.
TEST_F(LogFiles, AFailingWriterNeitherFeedsItsQueueNorRetriesPerRecord)
{
    Logger& logger = StartLogger(folder_ + "gone\\");
    BlockFolder();
    TarnTest::LogCapture global;
    const ForwardOpenFailures forward(logger);
    testing::internal::CaptureStderr();
    const auto attempts = [&global] { return global.Count("Tarn::FileUtil::Open [fp == NULL]."); };
    const auto logAt = [&](int64_t advanceMs, const char* text)
    {
        clock_.AdvanceMilliseconds(advanceMs);
        Tarn::Log(logger, Tarn::LOG_ERROR, "ERROR", "%s", text);
        return WaitForIdle(logger);
    };

    ASSERT_TRUE(logAt(0, "first"));
    EXPECT_EQ(attempts(), 1u);
    ASSERT_TRUE(logAt(6000, "retried after 5 s")) << "the writer must come to rest";
    EXPECT_EQ(attempts(), 2u);
    EXPECT_TRUE(logAt(6000, "held back: the next try waits 10 s"));
    EXPECT_EQ(attempts(), 2u);
    EXPECT_TRUE(logAt(5000, "retried after 10 s"));
    EXPECT_EQ(attempts(), 3u);
    EXPECT_TRUE(logAt(60000, "retried after 20 s"));
    EXPECT_EQ(attempts(), 4u);
    EXPECT_EQ(logger.Writer().DroppedRecords(), 5u) << "only the records logged here";
    testing::internal::GetCapturedStderr();
}

// A logger destroyed with records still queued writes them out first; its writer may read the
// levels all the while (the global logger's writer logs through the logger it belongs to).
TEST_F(LogFiles, TheWriterSeesTheLevelsUntilItHasWrittenEverything)
{
    logger_ = std::make_unique<Logger>();
    logger_->Add({-1, "error"}, Tarn::LOG_ERROR, Tarn::LOG_PERIOD_DAY);
    ASSERT_TRUE(logger_->Writer().SetFolder(folder_ + "gone\\"));
    BlockFolder();
    std::mutex seenLock;
    std::vector<bool> seen;
    Logger* logger = logger_.get();
    logger->Writer().SetFailureReporter(
        [&seenLock, &seen, logger](int, const std::string&, const char*)
        {
            std::lock_guard<std::mutex> hold(seenLock);
            seen.push_back(logger->IsEnabled(Tarn::LOG_ERROR));
        });
    ASSERT_TRUE(logger->Writer().Start());
    logger->Writer().Stop(); // the thread ends; the record below waits for the destructor
    Tarn::Log(*logger, Tarn::LOG_ERROR, "ERROR", "%s", "queued at the end");
    testing::internal::CaptureStderr();
    StopLogger();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(seen, std::vector<bool>{true});
}

// A folder that exists but takes no files. Root writes into read-only folders, so the cases are
// a folder replaced while the writer runs and a folder where the file's name is taken.
TEST_F(LogFiles, AFolderThatTakesNoFilesFallsBackToTheUserStateFolder)
{
    struct Case
    {
        std::string name;
        std::function<void(const fs::path&)> before; // the log folder before it is set
        std::function<void(const fs::path&)> after;  // and once the writer runs
    };
    const auto none = [](const fs::path&) {};
    std::vector<Case> cases = {
        {"replaced by a file", none,
         [](const fs::path& log)
         {
             fs::remove(log);
             std::ofstream(log) << "not a folder";
         }},
        {"the file's name taken by a folder",
         [](const fs::path& log) { fs::create_directories(log / (Tarn::ModuleName() + "_20261214.error")); },
         none},
    };
    // Windows makes a folder link only with a privilege players do not have (and mingw's
    // std::filesystem makes none).
    if (!TestHost::IsWindows())
    {
        cases.insert(cases.begin() + 1, {"replaced by a dangling link", none,
                                         [](const fs::path& log)
                                         {
                                             fs::remove(log);
                                             fs::create_directory_symlink(log.parent_path() / "none", log);
                                         }});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string& name = c.name;
        const fs::path base = root_ / name;
        fs::create_directories(base);
        c.before(base / "Log");
        const std::string ansiBase = folder_ + name;
        const std::string primary = ansiBase + "\\Log\\";

        logger_ = std::make_unique<Logger>();
        logger_->Add({-1, "error"}, Tarn::LOG_ERROR, Tarn::LOG_PERIOD_DAY);
        logger_->Add({-1, "alaram"}, Tarn::LOG_ALARM, Tarn::LOG_PERIOD_DAY);
        ASSERT_EQ(Tarn::UseLogFolder(logger_->Writer(), primary, ansiBase + "\\state", "olvane"), primary);
        ASSERT_TRUE(logger_->Writer().Start());
        c.after(base / "Log");
        testing::internal::CaptureStderr();
        {
            TarnTest::LogCapture reports(*logger_);
            Tarn::Log(*logger_, Tarn::LOG_ERROR, "ERROR", "%s", "kept");
            Tarn::Log(*logger_, Tarn::LOG_ERROR, "ERROR", "%s", "kept too");
            ASSERT_TRUE(WaitForIdle(*logger_));
            EXPECT_EQ(reports.Count("Log folder [" + primary + "] cannot be written"), 1u);
        }
        StopLogger();
        testing::internal::GetCapturedStderr();

        const fs::path state = base / "state" / "olvane" / "Log";
        EXPECT_EQ(ReadText(state / (Tarn::ModuleName() + "_20261214.error")),
                  "13:59:59,999\tkept\n13:59:59,999\tkept too\n");
        EXPECT_NE(ReadText(state / (Tarn::ModuleName() + "_20261214.alaram")).find("cannot be written"),
                  std::string::npos);
    }
}

// One line over and over (a fault met every frame): ten copies a second reach the file, the rest
// of that second's copies are summed up in one line when the second is over.
TEST_F(LogFiles, ALineRepeatedWithinASecondIsSummedUpAndNothingElseIsHeldBack)
{
    Logger& logger = StartLogger();
    for (int n = 0; n < 25; ++n)
    {
        Tarn::Log(logger, Tarn::LOG_ERROR, "ERROR", "%s", "again");
        Tarn::Log(logger, Tarn::LOG_ERROR, "ERROR", "other %d", n);
    }
    clock_.AdvanceMilliseconds(1);
    for (int n = 0; n < 3; ++n)
    {
        Tarn::Log(logger, Tarn::LOG_ERROR, "ERROR", "%s", "again");
    }
    StopLogger();

    std::vector<std::string> expected;
    for (int n = 0; n < 25; ++n)
    {
        if (n < 10)
        {
            expected.push_back("13:59:59,999\tagain");
        }
        expected.push_back("13:59:59,999\tother " + std::to_string(n));
    }
    expected.push_back("13:59:59,999\tlast line repeated 15 times");
    expected.insert(expected.end(), 3, "14:00:00,000\tagain");
    EXPECT_EQ(ReadLines(FileOf("20261214.error")), expected);
}

// With no record after the flood, the summary still comes once the writer has had a quiet second.
TEST_F(LogFiles, TheSummaryOfRepeatsComesAfterAQuietSecondWithoutAnotherRecord)
{
    Logger& logger = StartLogger();
    for (int n = 0; n < 12; ++n)
    {
        Tarn::Log(logger, kBareLevel, "BARE", "%s", "again");
    }
    std::vector<std::string> lines;
    for (int i = 0; i < 10000 && lines.size() < 11; ++i) // bounded wait for the writer's next round
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lines = ReadLines(FileOf("20261214.bare"));
    }
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines.back(), "last line repeated 2 times");
}

TEST_F(LogFiles, OverlongPathIsRefusedWhileOtherLevelsAreWritten)
{
    logger_ = std::make_unique<Logger>();
    logger_->Add({-1, "info"}, Tarn::LOG_INFO, Tarn::LOG_PERIOD_HOUR);
    logger_->Add({-1, std::string(250, 'x')}, 7, Tarn::LOG_PERIOD_DAY);
    ASSERT_TRUE(logger_->Writer().SetFolder(folder_));
    ASSERT_TRUE(logger_->Writer().Start());
    {
        TarnTest::LogCapture reports(*logger_); // the report comes before the record counts as dropped
        testing::internal::CaptureStderr();
        Tarn::Log(*logger_, 7, "LONG", "%s", "nowhere to go");
        Tarn::Log(*logger_, Tarn::LOG_INFO, "INFO", "%s", "written");
        ASSERT_TRUE(WaitForDropped(*logger_, 1));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(reports.Count("path longer than 259 characters"), 1u);
    }
    StopLogger();
    EXPECT_EQ(ReadText(FileOf("20261214_13.info")), "13:59:59,999\twritten\n");
}

TEST_F(LogFiles, ReadOnlyFolderDropsRecords)
{
    Logger& logger = StartLogger();
    fs::permissions(root_, fs::perms::owner_read | fs::perms::owner_exec);
    if (std::ofstream(root_ / "probe"))
    {
        GTEST_SKIP() << "this user writes into read-only folders (root)";
    }
    testing::internal::CaptureStderr();
    Tarn::Log(logger, Tarn::LOG_ERROR, "ERROR", "%s", "refused");
    EXPECT_TRUE(WaitForDropped(logger, 1));
    testing::internal::GetCapturedStderr();
}

TEST_F(LogFiles, LogFolderFallsBackToTheUserStateFolder)
{
    std::ofstream(root_ / "file") << "blocks a folder of that name";
    const std::string blocked = folder_ + "file\\Log\\";

    Tarn::LogWriter writer;
    EXPECT_EQ(Tarn::UseLogFolder(writer, blocked, folder_ + "state", "olvane"),
              folder_ + "state\\olvane\\Log\\");
    EXPECT_EQ(writer.Folder(), folder_ + "state\\olvane\\Log\\");
    EXPECT_TRUE(fs::is_directory(root_ / "state" / "olvane" / "Log"));

    Tarn::LogWriter nowhere;
    EXPECT_EQ(Tarn::UseLogFolder(nowhere, blocked, folder_ + "file", "olvane"), "");
    EXPECT_EQ(nowhere.Folder(), "");
}

// A game made with the SDK logs into a state folder of its own name, not into another game's; the
// folder it moves to when its own takes no files is that one too.
TEST_F(LogFiles, TheStateFolderIsNamedAfterTheGame)
{
    std::ofstream(root_ / "file") << "blocks a folder of that name";
    for (const std::string game : {"olvane", "mygame"})
    {
        Tarn::LogWriter writer;
        EXPECT_EQ(Tarn::UseLogFolder(writer, folder_ + "file\\Log\\", folder_ + "state", game),
                  folder_ + "state\\" + game + "\\Log\\");
        EXPECT_TRUE(fs::is_directory(root_ / "state" / game / "Log"));
    }

    logger_ = std::make_unique<Logger>();
    logger_->Add({-1, "error"}, Tarn::LOG_ERROR, Tarn::LOG_PERIOD_DAY);
    const std::string own = folder_ + "own\\";
    ASSERT_EQ(Tarn::UseLogFolder(logger_->Writer(), own, folder_ + "state", "mygame"), own);
    fs::remove_all(root_ / "own");
    std::ofstream(root_ / "own") << "the folder is gone, a file in its place";
    ASSERT_TRUE(logger_->Writer().Start());
    testing::internal::CaptureStderr();
    Tarn::Log(*logger_, Tarn::LOG_ERROR, "ERROR", "%s", "moved");
    StopLogger();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadLines(root_ / "state" / "mygame" / "Log" / (Tarn::ModuleName() + "_20261214.error")).size(),
              1u);
}

// Without any folder nothing is written (not at the root of the file system): records are dropped.
TEST_F(LogFiles, WithoutAFolderRecordsAreDroppedNotWrittenAtTheRoot)
{
    logger_ = std::make_unique<Logger>();
    logger_->Add({-1, "error"}, Tarn::LOG_ERROR, Tarn::LOG_PERIOD_DAY);
    ASSERT_TRUE(logger_->Writer().Start());
    TarnTest::LogCapture reports(*logger_);
    testing::internal::CaptureStderr();
    Tarn::Log(*logger_, Tarn::LOG_ERROR, "ERROR", "%s", "no folder");
    ASSERT_TRUE(WaitForDropped(*logger_, 1));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(reports.Count("(no log folder)"), 1u);
    EXPECT_FALSE(fs::exists("/" + Tarn::ModuleName() + "_20261214.error"));
}

} // namespace
