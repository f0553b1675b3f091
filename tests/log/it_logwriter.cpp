// The log writer on real files: naming by period, line formats, everything written at the end,
// many producers, and files that cannot be written.
#include "core/Paths.h"
#include "core/Seh.h"
#include "log/LogWriter.h"
#include "log/Logger.h"
#include "platform/system/System.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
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
    EXPECT_EQ(Tarn::UseLogFolder(writer, blocked, folder_ + "state"), folder_ + "state\\olvane\\Log\\");
    EXPECT_EQ(writer.Folder(), folder_ + "state\\olvane\\Log\\");
    EXPECT_TRUE(fs::is_directory(root_ / "state" / "olvane" / "Log"));

    Tarn::LogWriter nowhere;
    EXPECT_EQ(Tarn::UseLogFolder(nowhere, blocked, folder_ + "file"), "");
    EXPECT_EQ(nowhere.Folder(), "");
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
