// Real faults in a child process: inside a main-loop step they are reported and the loop goes on;
// on a thread without translator the report is written and the process ends; an unwritable
// executable folder costs the report file but nothing else.
#include "crash/ProbeRun.h"
#include "support/Host.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <regex>

namespace
{

using TarnTest::ProbeFolder;
using TarnTest::ProbeRun;
using TarnTest::ReadText;

// Goes into the failure messages, because the child's output is otherwise lost with its folder and
// its process.
std::string Describe(const ProbeRun& run)
{
    return "exit " + std::to_string(run.result.exitCode) + ", signal " + std::to_string(run.result.signal) +
           ", output:\n" + run.result.output;
}

// The thread id in a report name "crash_probe_<thread>_<time stamp>.dmp".
std::string WriterThreadOf(const std::filesystem::path& report)
{
    const std::string name = report.filename().string();
    const size_t start = std::string("crash_probe_").size();
    // In "crash_probe_1234_..." the id starts at 12 and the next underscore is at 16, so 4
    // characters are taken. This depends on the file name that ProbeFolder gives the copied probe.
    return name.substr(start, name.find('_', start) - start);
}

// One row of the table below: a scenario the main loop has to survive, and what its log and its
// report must show.
struct SurvivedFault
{
    const char* scenario;
    bool raisesSignal; // a sanitizer owns the fault signals
    // The number of faults in one run, which is also the number of alarm lines, record lines and
    // report files expected.
    int faults;
    const char* exception; // the report's exception line
    const char* logText;   // between the brackets of the MiniDumper::Log line
    const char* symbol;    // a frame of the backtrace
};

// GoogleTest finds this function by argument type and prints the scenario for a parameter; without
// it, the raw bytes of the struct would be shown.
void PrintTo(const SurvivedFault& fault, std::ostream* out)
{
    *out << fault.scenario;
}

// Adds nothing of its own, but TEST_P needs a class that carries the parameter type.
class SurvivedFaults : public testing::TestWithParam<SurvivedFault>
{
};

TEST_P(SurvivedFaults, EachFaultIsReportedOnceAndTheLoopRunsItsNextStep)
{
    const SurvivedFault& fault = GetParam();
    // Only rows that raise a real signal are skipped, so "raise" and "pure" are still tested under
    // a sanitizer.
    if (fault.raisesSignal && TarnTest::kUnderSanitizer)
    {
        GTEST_SKIP() << "the sanitizer intercepts fault signals";
    }
    ProbeFolder folder;
    const ProbeRun run = TarnTest::RunProbe(folder, fault.scenario);

    ASSERT_TRUE(run.ExitedCleanly()) << Describe(run);
    // The loop's later step and its end line show that it went on after the fault and did not
    // merely exit with code 0.
    EXPECT_TRUE(run.Has("STEP 5")) << Describe(run);
    EXPECT_TRUE(run.Has("END"));
    EXPECT_EQ(run.CountLines("LOG 2 ALARM Tarn::MiniDumper::WriteMiniDump"), size_t(fault.faults));
    // The closing bracket is part of the text looked for, so a record with anything added after
    // the expected text does not count.
    EXPECT_EQ(run.CountLines(std::string("LOG 3 ERROR Tarn::MiniDumper::Log [") + fault.logText + "]"),
              size_t(fault.faults))
        << Describe(run);

    const auto reports = folder.Reports();
    // Has to stop the test on a wrong count, since front() on an empty list is undefined.
    ASSERT_EQ(reports.size(), size_t(fault.faults));
    const std::string report = ReadText(reports.front());
    EXPECT_NE(report.find(fault.exception), std::string::npos) << report;
    EXPECT_NE(report.find(fault.symbol), std::string::npos) << report;
    // The report shows the command line with the path as the operating system writes it, so the
    // folder's path is used without conversion.
    EXPECT_NE(report.find(std::string("Command line: ") + folder.Probe().string() + " " + fault.scenario),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("RIP    0x"), std::string::npos) << report;
    // The report carries log lines too, so the alarm line must have been logged before that part
    // of the report was written.
    EXPECT_NE(report.find("[2:ALARM] Tarn::MiniDumper::WriteMiniDump"), std::string::npos) << report;
}

// Rows whose fault came as a signal have no message of their own and log "invalid parameter
// count", with 2 for the null access and the stack overflow and 0 for the division. The raised
// ones log their message and two arguments. The stack row faults three times in one run, so each
// fault must leave the process able to take the next. Scenarios become test names here, so they
// must be unique and free of hyphens.
INSTANTIATE_TEST_SUITE_P(
    InsideALoopStep, SurvivedFaults,
    testing::Values(
        SurvivedFault{"null", true, 1, "Exception: 0xC0000005 EXCEPTION_ACCESS_VIOLATION",
                      "EXCEPTION_WITH_INFO : invalid parameter count[2]", "Tarn::CauseNullDereference()"},
        SurvivedFault{"raise", false, 1, "Exception: 0xE0000001 EXCEPTION_WITH_INFO",
                      "EXCEPTION_WITH_INFO : msg[X] arg1[7] arg2[0]",
                      "Tarn::RaiseExceptionWithInfo(char const*, int, int)"},
        SurvivedFault{"fpe", true, 1, "Exception: 0xC0000094 EXCEPTION_INT_DIVIDE_BY_ZERO",
                      "EXCEPTION_WITH_INFO : invalid parameter count[0]", "Tarn::CauseDivideByZero()"},
        SurvivedFault{"pure", false, 1,
                      "Information: EXCEPTION_WITH_INFO : msg[PurecallHandler] arg1[0] arg2[0]",
                      "EXCEPTION_WITH_INFO : msg[PurecallHandler] arg1[0] arg2[0]", "__cxa_pure_virtual"},
        SurvivedFault{"stack", true, 3, "Exception: 0xC00000FD EXCEPTION_STACK_OVERFLOW",
                      "EXCEPTION_WITH_INFO : invalid parameter count[2]", "Descend"}),
    [](const testing::TestParamInfo<SurvivedFault>& info) { return std::string(info.param.scenario); });

// Compares two thread ids with the one the probe prints after MAIN: the id in the file name
// belongs to the thread that wrote the report, the id in the text to the thread that faulted.
TEST(CrashReports, StackOverflowReportsAreWrittenByAThreadOtherThanTheFaultingOne)
{
    if (TarnTest::kUnderSanitizer)
    {
        GTEST_SKIP() << "the sanitizer intercepts fault signals";
    }
    ProbeFolder folder;
    const ProbeRun run = TarnTest::RunProbe(folder, "stack");
    ASSERT_TRUE(run.ExitedCleanly()) << Describe(run);

    const std::string mainThread = run.ValueOf("MAIN");
    const auto reports = folder.Reports();
    ASSERT_EQ(reports.size(), 3u);
    for (const auto& report : reports)
    {
        EXPECT_NE(WriterThreadOf(report), mainThread) << report;
        const std::string text = ReadText(report);
        EXPECT_NE(text.find("Exception: 0xC00000FD EXCEPTION_STACK_OVERFLOW"), std::string::npos);
        EXPECT_NE(text.find("Signal: SIGSEGV (11)"), std::string::npos);
        // The line end closes the id, so thread 123 cannot pass for thread 1234. It also makes the
        // test fail if the MAIN line is missing and the id is empty.
        EXPECT_NE(text.find("on thread " + mainThread + "\n"), std::string::npos) << text;
    }
}

// The counterpart of the translated case below: nothing turns the fault into something the thread
// could recover from, so the report is written first and the process then dies of the original
// signal.
TEST(CrashReports, FaultOnAThreadWithoutTranslatorIsReportedAndEndsTheProcess)
{
    if (TarnTest::kUnderSanitizer)
    {
        GTEST_SKIP() << "the sanitizer intercepts fault signals";
    }
    ProbeFolder folder;
    const ProbeRun run = TarnTest::RunProbe(folder, "thread-null");

    // A process killed by a signal has not exited, so its exit code says nothing here and the
    // signal is checked instead.
    EXPECT_FALSE(run.result.exited) << Describe(run);
    EXPECT_EQ(run.result.signal, SIGSEGV);
    EXPECT_FALSE(run.Has("THREAD DONE"));
    EXPECT_EQ(run.CountLines("LOG 2 ALARM Tarn::MiniDumper::WriteMiniDump"), 1u) << Describe(run);
    EXPECT_EQ(run.CountLines("Tarn::MiniDumper::Log [EXCEPTION_WITH_INFO : invalid parameter count[2]]"), 1u);
    const auto reports = folder.Reports();
    ASSERT_EQ(reports.size(), 1u);
    const std::string report = ReadText(reports.front());
    EXPECT_NE(report.find("EXCEPTION_ACCESS_VIOLATION"), std::string::npos);
    EXPECT_NE(report.find("Tarn::CauseNullDereference()"), std::string::npos) << report;
    // The fault was on a second thread, and the report was not written by the main thread either.
    EXPECT_NE(WriterThreadOf(reports.front()), run.ValueOf("MAIN"));
}

// With a translator on the thread the same kinds of fault cost only that thread: the process still
// ends with code 0, and one report is left.
TEST(CrashReports, FaultOnAThreadThatTranslatesEndsThatThreadOnly)
{
    if (TarnTest::kUnderSanitizer)
    {
        GTEST_SKIP() << "the sanitizer intercepts fault signals";
    }
    const std::pair<const char*, const char*> cases[] = {
        {"thread-translated-null", "Exception: 0xC0000005 EXCEPTION_ACCESS_VIOLATION"},
        // The thread got its alternate signal stack when it began.
        {"thread-translated-stack", "Exception: 0xC00000FD EXCEPTION_STACK_OVERFLOW"},
    };
    for (const auto& [scenario, exception] : cases)
    {
        // A fresh folder for each scenario keeps the count at one report; a shared one would hold
        // two after the second pass.
        ProbeFolder folder;
        const ProbeRun run = TarnTest::RunProbe(folder, scenario);
        ASSERT_TRUE(run.ExitedCleanly()) << scenario << ": " << Describe(run);
        EXPECT_TRUE(run.Has("THREAD DONE")) << scenario;
        EXPECT_EQ(run.CountLines("LOG 2 ALARM Tarn::MiniDumper::WriteMiniDump"), 1u) << scenario;
        const auto reports = folder.Reports();
        ASSERT_EQ(reports.size(), 1u) << scenario;
        EXPECT_NE(ReadText(reports.front()).find(exception), std::string::npos) << scenario;
    }
}

// An abort cannot be survived like the faults above, because abort() ends the process even when a
// handler for its signal returns. The report therefore has to be complete before the handler is
// done.
TEST(CrashReports, AbortInsideALoopStepIsReportedAndEndsTheProcess)
{
    if (TarnTest::kUnderSanitizer)
    {
        GTEST_SKIP() << "the sanitizer intercepts fault signals";
    }
    ProbeFolder folder;
    const ProbeRun run = TarnTest::RunProbe(folder, "abort");

    EXPECT_EQ(run.result.signal, SIGABRT) << Describe(run);
    // The loop must not get as far as this step after the abort.
    EXPECT_FALSE(run.Has("STEP 3"));
    const auto reports = folder.Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(ReadText(reports.front()).find("Exception: 0x40000015 STATUS_FATAL_APP_EXIT"),
              std::string::npos);
}

// A fault raised while the allocator is at work, with the exception the report must name and the
// way the process may end.
struct AllocatorFault
{
    const char* scenario;
    const char* exception;
    int endingSignal; // 0: the loop may also go on and end cleanly
    // Windows's heap takes a double free for corruption and ends the process at once, running no
    // handler of the program's (wine's heap lets it pass): there is nothing to report.
    bool reportedOnWindows = true;
};

// The code of a process that Windows ended for a corrupted heap.
constexpr int kHeapCorruptionCode = static_cast<int>(0xC0000374u);

// Accepts both ends a double free can have there: the process is stopped with the heap corruption
// code, or the heap lets it pass and the loop runs to its end. In neither case may a report exist.
void ExpectUnreportedHeapFault(const TarnTest::ProbeFolder& folder, const ProbeRun& run, const char* scenario)
{
    EXPECT_TRUE(run.result.exitCode == kHeapCorruptionCode || (run.ExitedCleanly() && run.Has("STEP 5")))
        << scenario << ": " << Describe(run);
    EXPECT_TRUE(folder.Reports().empty()) << scenario;
}

// A report that allocates would wait for ever on the allocator's lock, which the faulting code holds.
TEST(CrashReports, FaultsInsideTheAllocatorAreReportedAndTheProcessEndsWithinTenSeconds)
{
    if (TarnTest::kUnderSanitizer)
    {
        GTEST_SKIP() << "the sanitizer owns the allocator and the fault signals";
    }
    const AllocatorFault cases[] = {
        {"double-free", "Exception: 0x40000015 STATUS_FATAL_APP_EXIT", SIGABRT, false},
        {"thread-allocator-lock", "Exception: 0xC0000005 EXCEPTION_ACCESS_VIOLATION", SIGSEGV},
        {"allocator-lock", "Exception: 0xC0000005 EXCEPTION_ACCESS_VIOLATION", 0},
    };
    for (const AllocatorFault& fault : cases)
    {
        ProbeFolder folder;
        // 10000 ms are the ten seconds of the test's name. A report that waits for the allocator's
        // lock shows up as a timeout instead of hanging the test run.
        const ProbeRun run = TarnTest::RunProbe(folder, fault.scenario, false, 10000);

        // Checked first, because the signal and the reports of a child that ran out of time say
        // nothing about the fault.
        ASSERT_FALSE(run.result.timedOut) << fault.scenario << ": " << Describe(run);
        // Only the double-free row clears this flag; the two lock rows must leave a report on
        // Windows as well.
        if (!fault.reportedOnWindows && TestHost::IsWindows())
        {
            ExpectUnreportedHeapFault(folder, run, fault.scenario);
            continue;
        }
        if (fault.endingSignal != 0)
        {
            EXPECT_EQ(run.result.signal, fault.endingSignal) << fault.scenario << ": " << Describe(run);
        }
        else
        {
            // Where the fault hits the main loop while the lock is held, dying of the signal and
            // finishing the loop are both accepted, but the report is required either way.
            EXPECT_TRUE(run.result.signal == SIGSEGV || (run.ExitedCleanly() && run.Has("STEP 5")))
                << fault.scenario << ": " << Describe(run);
        }
        const auto reports = folder.Reports();
        ASSERT_EQ(reports.size(), 1u) << fault.scenario << ": " << Describe(run);
        const std::string report = ReadText(reports.front());
        EXPECT_NE(report.find(fault.exception), std::string::npos) << fault.scenario << "\n" << report;
        EXPECT_NE(report.find("Backtrace of thread"), std::string::npos) << fault.scenario << "\n" << report;
    }
}

// Needs no skip under a sanitizer, because a raise sends no fault signal. For the same reason the
// thread can go on without a translator.
TEST(CrashReports, RaiseOnAThreadWithoutTranslatorIsReportedOnceAndTheThreadGoesOn)
{
    ProbeFolder folder;
    const ProbeRun run = TarnTest::RunProbe(folder, "thread-raise");

    ASSERT_TRUE(run.ExitedCleanly()) << Describe(run);
    EXPECT_TRUE(run.Has("THREAD DONE"));
    // Raised twice with the same text and integers: the repeat adds nothing to the first report.
    EXPECT_EQ(run.CountLines("Tarn::MiniDumper::Log [EXCEPTION_WITH_INFO : msg[Y] arg1[3] arg2[0]]"), 1u)
        << Describe(run);
    // The second raise adds neither a log line nor a file.
    EXPECT_EQ(folder.Reports().size(), 1u);
}

// Raised at 20, 40, ..., 200 s: reported at 20, 80, 140 and 200 s, each later report with the
// two raises held back before it.
TEST(CrashReports, RaiseRepeatedOnAThreadIsReportedAgainOncePerMinuteWithItsRepeats)
{
    ProbeFolder folder;
    const ProbeRun run = TarnTest::RunProbe(folder, "thread-raise-minutes");

    ASSERT_TRUE(run.ExitedCleanly()) << Describe(run);
    EXPECT_EQ(run.CountLines("Tarn::MiniDumper::Log [EXCEPTION_WITH_INFO : msg[Y] arg1[3] arg2[0]]"), 4u)
        << Describe(run);
    // The numbers add up to the ten raises: 4 are reported, and the 3 later reports stand for 2
    // held back each. The first report has none before it, so it gets no such line.
    EXPECT_EQ(run.CountLines("Tarn::CrashFilter: the raise reported above came 2 more times since its last "
                             "report"),
              3u)
        << Describe(run);
    const auto reports = folder.Reports();
    ASSERT_EQ(reports.size(), 4u);
    // The reports are sorted by name, so for one writing thread the earliest comes first and the
    // latest last. Only the first must lack the repeat line.
    EXPECT_EQ(ReadText(reports.front()).find("Repeated:"), std::string::npos);
    EXPECT_NE(ReadText(reports.back()).find("Repeated: 2 more times since its last report\n"),
              std::string::npos);
}

// The throwing function can be named only while its frames are still on the stack, so this also
// checks that nothing unwound them before the report was written.
TEST(CrashReports, TerminateAfterAnUncaughtBadAllocNamesTheThrowingFunctionDownToMain)
{
    if (TarnTest::kUnderSanitizer)
    {
        GTEST_SKIP() << "the sanitizer intercepts fault signals";
    }
    ProbeFolder folder;
    const ProbeRun run = TarnTest::RunProbe(folder, "terminate");

    EXPECT_EQ(run.result.signal, SIGABRT) << Describe(run);
    const auto reports = folder.Reports();
    ASSERT_EQ(reports.size(), 1u);
    const std::string report = ReadText(reports.front());
    EXPECT_NE(report.find("ThrowBadAlloc() at "), std::string::npos) << report;
    EXPECT_NE(report.find("ProbeManager::Process() at "), std::string::npos) << report;
    // The leading space keeps a longer function name that ends in "main" from matching.
    EXPECT_NE(report.find(" main at "), std::string::npos) << report;
}

// The recursion runs thousands of frames deep: one line stands for it, and the frames that
// started it are still there.
TEST(CrashReports, StackOverflowReportCollapsesTheRecursionAndShowsTheFramesDownToMain)
{
    if (TarnTest::kUnderSanitizer)
    {
        GTEST_SKIP() << "the sanitizer intercepts fault signals";
    }
    ProbeFolder folder;
    const ProbeRun run = TarnTest::RunProbe(folder, "stack");
    ASSERT_TRUE(run.ExitedCleanly()) << Describe(run);
    const std::string report = ReadText(folder.Reports().front());

    // Descend(size_t): "unsigned long" where long has 64 bits, "unsigned long long" on Windows.
    const std::regex recursion(
        R"(\n  #1-#([0-9]+) [^\n]*Descend\(unsigned long(?: long)?\)[^\n]* ([0-9]+) times\n)");
    std::smatch match;
    // The match keeps iterators into the report text, so that text must be a named variable that
    // stays unchanged while the groups are read.
    ASSERT_TRUE(std::regex_search(report, match, recursion)) << report;
    EXPECT_GT(std::stoul(match[2]), 1000u);
    // The first group is the number of the last collapsed frame and the second is the repeat
    // count. The run starts at frame 1, so both must agree: "#1-#5000" has to say 5000 times.
    EXPECT_EQ(std::stoul(match[1]), std::stoul(match[2]));
    EXPECT_NE(report.find("CauseStackOverflow"), std::string::npos) << report;
    EXPECT_NE(report.find("ProbeManager::Process() at "), std::string::npos) << report;
    EXPECT_NE(report.find(" main at "), std::string::npos) << report;
}

// Signal 11 is SIGSEGV. The probe's handler for it is replaced while it runs, and the log must
// show one restoration; the one report then proves that the restored handler took the fault.
TEST(CrashReports, ReplacedFaultHandlerIsPutBackBeforeTheNextFault)
{
    if (TarnTest::kUnderSanitizer)
    {
        GTEST_SKIP() << "the sanitizer intercepts fault signals";
    }
    ProbeFolder folder;
    const ProbeRun run = TarnTest::RunProbe(folder, "replaced");

    ASSERT_TRUE(run.ExitedCleanly()) << Describe(run);
    EXPECT_EQ(run.CountLines("Tarn::InstallCrashFilter handler of signal 11 was replaced; restored"), 1u);
    EXPECT_TRUE(run.Has("STEP 5"));
    EXPECT_EQ(folder.Reports().size(), 1u);
}

TEST(CrashReports, UnwritableExecutableFolderLogsTheCreateFailureAndTheLoopGoesOn)
{
    ProbeFolder folder;
    folder.MakeReadOnly();
    // The superuser writes anywhere unless the child loses that power. Wine checks no access list:
    // its programs write wherever its Linux user may.
    const ProbeRun run = TarnTest::RunProbe(folder, "raise", true);
    // The probe tries the folder itself and prints the outcome. The test cannot judge this from
    // its own rights, since the child may run with fewer.
    if (run.ValueOf("WRITABLE") == "1")
    {
        GTEST_SKIP() << "the probe can still write to a read-only folder here (the superuser, or wine, "
                        "which ignores access lists)";
    }

    ASSERT_TRUE(run.ExitedCleanly()) << Describe(run);
    EXPECT_TRUE(run.Has("STEP 5"));
    // The missing file must be the only loss: the alarm line, the reason for the failure and the
    // record are all still logged.
    EXPECT_TRUE(folder.Reports().empty());
    EXPECT_EQ(run.CountLines("LOG 2 ALARM Tarn::MiniDumper::WriteMiniDump"), 1u);
    // The log shows the path in the platform layer's form, so the folder is converted before
    // comparing. The text stops before the thread id and the time stamp, which the test cannot
    // know in advance.
    const std::string expectedPath = Platform::FromOsPath(folder.Path().string()) + "\\crash_probe_";
    EXPECT_EQ(run.CountLines("LOG 3 ERROR DumpFile '" + expectedPath), 1u) << Describe(run);
    // The rest of the same message, looked for separately because the unknown part of the name
    // lies in between.
    EXPECT_EQ(run.CountLines(".dmp' Create Failed (Error Permission denied)"), 1u) << Describe(run);
    // The record is still logged.
    EXPECT_EQ(run.CountLines("Tarn::MiniDumper::Log [EXCEPTION_WITH_INFO : msg[X] arg1[7] arg2[0]]"), 1u);
}

} // namespace
