// MiniDumper: the record text it logs, the report's name and content, and a report that cannot
// be written. Reports go to a scratch folder given to the dumper instead of the executable's.
#include "core/MiniDumper.h"
#include "core/Paths.h"
#include "core/Seh.h"
#include "platform/crash/Backtrace.h"
#include "platform/system/System.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace
{

// Packs the parameters into the record in order and counts them up from the zero a new record
// starts with. There is no bounds check, so a list must fit the record's information array.
Platform::ExceptionRecord Record(uint32_t code, std::initializer_list<uintptr_t> parameters)
{
    Platform::ExceptionRecord record;
    record.code = code;
    for (const uintptr_t parameter : parameters)
    {
        record.information[record.numberParameters++] = parameter;
    }
    return record;
}

// Builds the three-parameter record that carries a text and two integers. Only the address of the
// text is stored, so the text must outlive the record; the string literals used here do.
Platform::ExceptionRecord InfoRecord(const char* message, int arg1, int arg2)
{
    return Record(Tarn::EXCEPTION_WITH_INFO, {reinterpret_cast<uintptr_t>(message), Tarn::InfoParameter(arg1),
                                              Tarn::InfoParameter(arg2)});
}

struct TextCase
{
    const char* what;
    Platform::ExceptionRecord record;
    const char* text;
};

TEST(MiniDumperLog, RecordTextShowsTheInformationOrTheParameterCount)
{
    // Both the code and the parameter count matter. The last case has three parameters, as an info
    // record does, yet must be shown as bare numbers under its own code. The negative integers
    // check that the sign survives being stored in an unsigned parameter.
    const TextCase cases[] = {
        {"info", InfoRecord("X", 7, 0), "EXCEPTION_WITH_INFO : msg[X] arg1[7] arg2[0]"},
        {"negative integers", InfoRecord("Y", -5, -1), "EXCEPTION_WITH_INFO : msg[Y] arg1[-5] arg2[-1]"},
        {"null text", InfoRecord(nullptr, 1, 2), "EXCEPTION_WITH_INFO : msg[(null)] arg1[1] arg2[2]"},
        {"access violation", Record(0xC0000005, {1, 0}), "EXCEPTION_WITH_INFO : invalid parameter count[2]"},
        {"no parameters", Record(0xC0000094, {}), "EXCEPTION_WITH_INFO : invalid parameter count[0]"},
        // A C++ exception's first parameter is no text: reading it as one would fault.
        {"other code", Record(0xE06D7363, {1, 2, 3}),
         "EXCEPTION 0xE06D7363 : parameter count[3] 0x1 0x2 0x3"},
    };
    for (const TextCase& c : cases)
    {
        // The context is null because the text is made from the record alone.
        const Platform::ExceptionPointers pointers{&c.record, nullptr};
        EXPECT_STREQ(Tarn::ExceptionText(&pointers), c.text) << c.what;
    }
    EXPECT_STREQ(Tarn::ExceptionText(nullptr), "EXCEPTION_WITH_INFO : invalid parameter count[0]");
}

TEST(MiniDumperLog, LogsOneErrorLineNamingItself)
{
    TarnTest::LogCapture capture;
    const Platform::ExceptionRecord record = InfoRecord("X", 7, 0);
    const Platform::ExceptionPointers pointers{&record, nullptr};
    Tarn::MiniDumper dumper("unused\\");
    dumper.Log(&pointers);

    const auto lines = capture.Lines();
    // An assertion, not an expectation, since the lines below index the vector.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, 3);
    EXPECT_EQ(lines[0].category, "ERROR");
    EXPECT_EQ(lines[0].message, "Tarn::MiniDumper::Log [EXCEPTION_WITH_INFO : msg[X] arg1[7] arg2[0]]");
}

// Gives each test an empty folder, a clock that stands still and a prepared record, so a report's
// name and time line can be predicted exactly.
class MiniDumperReport : public testing::Test
{
protected:
    MiniDumperReport()
        : clock_({2026, 12, 1, 14, 13, 45, 3, 7}),
          folder_(std::filesystem::temp_directory_path() /
                  ("tarn-dumper-" + std::to_string(Platform::CurrentProcessId())))
    {
        // Clears what an earlier process with the same id may have left, since tests count the
        // files here.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        previousClock_ = Platform::SetClock(&clock_);
        record_ = InfoRecord("X", 7, 0);
        // A made-up id: finding it in the report shows that the backtrace is labelled from the
        // context, not from the writing thread.
        context_.threadId = 77;
        // Captured while the generated test class is being constructed, which is why the test's
        // own class name can be found in the backtrace.
        context_.frameCount = Platform::CaptureFrames(0, context_.frames, Platform::MAX_FRAMES);
    }
    ~MiniDumperReport() override
    {
        // The previous clock goes back before clock_ is destroyed, or the platform would be left
        // with a dangling pointer.
        Platform::SetClock(previousClock_);
        std::filesystem::remove_all(folder_);
    }

    std::string FolderText() const { return Platform::FromOsPath(folder_.string()) + "\\"; }
    // Must be called on the thread that writes the report, as the name holds that thread's id. The
    // time 13:45:03.007 becomes 1345037: the seconds are padded, the milliseconds are not.
    std::string ExpectedName(const std::string& suffix = "") const
    {
        return Tarn::ModuleFileName() + "_" + std::to_string(Platform::CurrentThreadId()) +
               "_20261214_1345037" + suffix + ".dmp";
    }
    // The result points at the fixture's own members, so a later change to record_ or context_
    // shows through pointers taken earlier.
    Platform::ExceptionPointers Pointers() const { return {&record_, &context_}; }
    // A file that cannot be opened reads as empty text, so a missing report fails the searches
    // made in it.
    static std::string Read(const std::filesystem::path& path)
    {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    Platform::ManualClock clock_;
    Platform::Clock* previousClock_ = nullptr;
    std::filesystem::path folder_;
    Platform::ExceptionRecord record_;
    Platform::ThreadContext context_;
};

TEST_F(MiniDumperReport, WritesOneNamedReportAndLogsItsTwoLines)
{
    TarnTest::LogCapture capture;
    Tarn::MiniDumper dumper(FolderText());
    const Platform::ExceptionPointers pointers = Pointers();
    ASSERT_TRUE(dumper.WriteMiniDump(&pointers));

    EXPECT_EQ(dumper.DumpPath(), FolderText() + ExpectedName());
    const std::string report = Read(folder_ / ExpectedName());
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the report begins with this header.
    EXPECT_EQ(
        report.rfind("Crash report of " + Tarn::ModuleFileName() + "\nTime: 2026-12-14 13:45:03.007\n", 0),
        0u)
        << report;
    for (const char* part :
         {"Exception: 0xE0000001 EXCEPTION_WITH_INFO\n",
          "Information: EXCEPTION_WITH_INFO : msg[X] arg1[7] arg2[0]\n",
          "Command line: ", "Backtrace of thread 77",
          "MiniDumperReport_WritesOneNamedReportAndLogsItsTwoLines_Test", "Last log lines (oldest first):\n"})
    {
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
    }

    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, 2);
    EXPECT_EQ(lines[0].category, "ALARM");
    EXPECT_EQ(lines[0].message, "Tarn::MiniDumper::WriteMiniDump");
    EXPECT_EQ(lines[1].message, "Tarn::MiniDumper::Log [EXCEPTION_WITH_INFO : msg[X] arg1[7] arg2[0]]");
}

TEST_F(MiniDumperReport, SecondReportInTheSameMillisecondKeepsTheFirst)
{
    Tarn::MiniDumper dumper(FolderText());
    const Platform::ExceptionPointers pointers = Pointers();
    ASSERT_TRUE(dumper.WriteMiniDump(&pointers));
    // The pointers taken above still address record_, so the second report shows this text. The
    // clock has not moved, so both reports want the same name and the second gets the suffix _2.
    record_ = InfoRecord("second", 2, 0);
    ASSERT_TRUE(dumper.WriteMiniDump(&pointers));

    EXPECT_NE(Read(folder_ / ExpectedName()).find("msg[X]"), std::string::npos);
    EXPECT_NE(Read(folder_ / ExpectedName("_2")).find("msg[second]"), std::string::npos);
}

TEST_F(MiniDumperReport, ReportThatCannotBeCreatedIsLoggedWithItsPathAndTheRecordStillLogged)
{
    TarnTest::LogCapture capture;
    // This subfolder is never created, so opening the file fails; the empty folder checked below
    // shows that the dumper does not create it either.
    const std::string missing = FolderText() + "missing\\";
    Tarn::MiniDumper dumper(missing);
    const Platform::ExceptionPointers pointers = Pointers();
    EXPECT_FALSE(dumper.WriteMiniDump(&pointers));

    EXPECT_TRUE(std::filesystem::is_empty(folder_));
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].message, "Tarn::MiniDumper::WriteMiniDump");
    EXPECT_EQ(lines[1].level, 3);
    EXPECT_EQ(lines[1].category, "ERROR");
    EXPECT_EQ(lines[1].message,
              "DumpFile '" + missing + ExpectedName() + "' Create Failed (Error No such file or directory)");
    EXPECT_EQ(lines[2].message, "Tarn::MiniDumper::Log [EXCEPTION_WITH_INFO : msg[X] arg1[7] arg2[0]]");
}

TEST_F(MiniDumperReport, ProcessStopsWritingReportsAfterItsLimit)
{
    Tarn::MiniDumper dumper(FolderText());
    context_.frameCount = 0; // quick reports
    const Platform::ExceptionPointers pointers = Pointers();
    for (int i = 0; i < Tarn::MAX_REPORTS_PER_PROCESS; ++i)
    {
        // A new millisecond gives each report a name of its own without a suffix.
        clock_.AdvanceMilliseconds(1);
        ASSERT_TRUE(dumper.WriteMiniDump(&pointers)) << i;
    }
    // Capturing starts after the loop, so only the refused report's lines are counted.
    TarnTest::LogCapture capture;
    EXPECT_FALSE(dumper.WriteMiniDump(&pointers));
    EXPECT_EQ(capture.Count("' Create Failed (Error too many crash reports in this process)"), 1u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), Tarn::MAX_REPORTS_PER_PROCESS);
}

// Each report names the thread that wrote it, in its file name and in its text; a dumper shared
// by threads that report at once must keep the two together.
TEST_F(MiniDumperReport, ThreadsReportingAtOnceEachWriteTheirOwnWholeReports)
{
    constexpr int kReportsPerThread = 40;
    // Both threads share this dumper and the clock stands still, so their 80 reports differ in
    // name only by thread id and suffix.
    Tarn::MiniDumper dumper(FolderText());
    context_.frameCount = 0;
    const auto writeReports = [&dumper, this]
    {
        for (int i = 0; i < kReportsPerThread; ++i)
        {
            const Platform::ExceptionPointers pointers = Pointers();
            EXPECT_TRUE(dumper.WriteMiniDump(&pointers));
        }
    };
    std::thread first(writeReports);
    std::thread second(writeReports);
    first.join();
    second.join();

    size_t reports = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
    {
        ++reports;
        const std::string name = entry.path().filename().string();
        // Skips the module name by its length, as it may itself contain underscores. With a module
        // named "tests", "tests_123_20261214_1345037.dmp" gives start 6 and the next underscore at
        // 9, so the writer is "123".
        const size_t start = Tarn::ModuleFileName().size() + 1;
        const std::string writer = name.substr(start, name.find('_', start) - start);
        const std::string report = Read(entry.path());
        EXPECT_NE(report.find(", report written by thread " + writer + "\n"), std::string::npos) << name;
        EXPECT_NE(report.find("Last log lines (oldest first):\n"), std::string::npos) << name;
    }
    // A lower count would mean that one report had replaced another.
    EXPECT_EQ(reports, size_t(2 * kReportsPerThread));
}

class AnnotatingDumper : public Tarn::MiniDumper
{
public:
    using MiniDumper::MiniDumper;
    const char* GetUserStream() const override { return "level 3, party of 6"; }
};

TEST_F(MiniDumperReport, UserStreamOfADerivedDumperEndsTheReport)
{
    AnnotatingDumper dumper(FolderText());
    const Platform::ExceptionPointers pointers = Pointers();
    ASSERT_TRUE(dumper.WriteMiniDump(&pointers));
    const std::string report = Read(folder_ / ExpectedName());
    const std::string ending = "\nUser stream:\nlevel 3, party of 6\n";
    // Without this check a shorter report would make the subtraction below wrap round and substr
    // throw.
    ASSERT_GE(report.size(), ending.size());
    EXPECT_EQ(report.substr(report.size() - ending.size()), ending);
}

} // namespace
