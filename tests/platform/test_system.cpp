// The platform system layer: manual clock, code-page conversions, multibyte searches, path forms.
#include "platform/system/Files.h"
#include "platform/system/System.h"
#include "support/Host.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

// "가나" in cp949 and in UTF-8.
const std::string kGanaCp949 = "\xB0\xA1\xB3\xAA";
const std::string kGanaUtf8 = "\xEA\xB0\x80\xEB\x82\x98";

TEST(ManualClock, AdvancesCalendarTicksAndCounterTogether)
{
    Platform::ManualClock clock({2026, 12, 1, 14, 13, 59, 59, 999});
    clock.AdvanceMilliseconds(1);
    const Platform::LocalTime t = clock.Now();
    EXPECT_EQ(t.day, 14);
    EXPECT_EQ(t.hour, 14);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.second, 0);
    EXPECT_EQ(t.milliseconds, 0);
    EXPECT_EQ(clock.TickCount(), 1u);
    EXPECT_EQ(clock.Counter(), 1000);
    EXPECT_EQ(clock.CounterFrequency(), 1000000);
}

TEST(ManualClock, SetLocalTimeKeepsCounterRunning)
{
    Platform::ManualClock clock;
    clock.AdvanceMilliseconds(500);
    clock.SetLocalTime({2030, 1, 0, 2, 3, 4, 5, 6});
    clock.AdvanceMilliseconds(10);
    EXPECT_EQ(clock.Now().year, 2030);
    EXPECT_EQ(clock.Now().dayOfWeek, 3); // 2 January 2030 is a Wednesday
    EXPECT_EQ(clock.Now().milliseconds, 16);
    EXPECT_EQ(clock.TickCount(), 510u);
}

TEST(Clock, InstalledClockIsWhatTheShorthandsRead)
{
    Platform::ManualClock clock;
    Platform::Clock* previous = Platform::SetClock(&clock);
    clock.AdvanceMilliseconds(42);
    EXPECT_EQ(Platform::GetTickCount(), 42u);
    EXPECT_EQ(Platform::QueryCounter(), 42000);
    Platform::SetClock(previous);
    EXPECT_NE(&Platform::GetClock(), &clock);
}

TEST(CodePages, KoreanRoundTripsThroughUtf8AndUtf16)
{
    EXPECT_EQ(Platform::AnsiToUtf8(kGanaCp949), kGanaUtf8);
    EXPECT_EQ(Platform::Utf8ToAnsi(kGanaUtf8), kGanaCp949);
    const Platform::ConvertedWide wide = Platform::MultiByteToWide(949, kGanaCp949);
    ASSERT_TRUE(wide.ok);
    EXPECT_EQ(wide.text, u"\xAC00\xB098");
    EXPECT_EQ(Platform::WideToMultiByte(949, wide.text).text, kGanaCp949);
}

TEST(CodePages, UnmappableAndInvalidInputIsReplacedAndReported)
{
    const Platform::Converted cyrillic = Platform::WideToMultiByte(1252, u"a\x0416z");
    EXPECT_TRUE(cyrillic.lossy);
    EXPECT_EQ(cyrillic.text, "a?z");
    const Platform::ConvertedWide broken = Platform::MultiByteToWide(65001, "a\xFF"
                                                                            "b");
    EXPECT_TRUE(broken.lossy);
    EXPECT_EQ(broken.text, u"a\xFFFD"
                           u"b");
    const Platform::ConvertedWide truncated = Platform::MultiByteToWide(949, "a\xB0");
    EXPECT_TRUE(truncated.lossy);
    EXPECT_FALSE(Platform::MultiByteToWide(4242, "x").ok);
}

// A character the target cannot hold becomes one "?", however many bytes or units it takes in
// the source; each byte of input that is not a character at all becomes one "?" as before.
TEST(CodePages, OneDefaultCharacterPerCharacterLost)
{
    const std::string emojiAcuteThai = "\xF0\x9F\x98\x80|\xC3\xA9|\xE0\xB8\x81";
    const Platform::Converted fromUtf8 = Platform::ConvertCodePage(65001, 949, emojiAcuteThai);
    EXPECT_TRUE(fromUtf8.lossy);
    EXPECT_EQ(fromUtf8.text, "?|?|?");
    EXPECT_EQ(Platform::ConvertCodePage(65001, 949, "\xEA\xB0\x80\xF0\x9F\x98\x80\xEB\x82\x98").text,
              kGanaCp949.substr(0, 2) + "?" + kGanaCp949.substr(2));
    EXPECT_EQ(Platform::ConvertCodePage(949, 1252, kGanaCp949 + "|x").text, "??|x");
    EXPECT_EQ(Platform::ConvertCodePage(1200, 949, std::string("=\0=\xD8\0\xDE", 6)).text, "=?");
    EXPECT_EQ(Platform::WideToMultiByte(949, u"\xD83D\xDE00|\x00E9").text, "?|?");
    EXPECT_EQ(Platform::WideToMultiByte(1252, u"\xAC00\xD83D\xDE00").text, "??");
    EXPECT_EQ(Platform::ConvertCodePage(65001, 949,
                                        "a\xFF\xFE"
                                        "b")
                  .text,
              "a??b");
}

// A conversion takes its descriptors from the thread's cache: after the first of each pair none
// is opened again, and each starts from the initial shift state.
TEST(CodePages, RepeatedConversionsReuseTheThreadsDescriptors)
{
    const auto convertAll = []
    {
        EXPECT_EQ(Platform::AnsiToUtf8(kGanaCp949), kGanaUtf8);
        EXPECT_EQ(Platform::Utf8ToAnsi(kGanaUtf8), kGanaCp949);
        EXPECT_EQ(Platform::MultiByteToWide(949, kGanaCp949).text, u"\xAC00\xB098");
        EXPECT_EQ(Platform::WideToMultiByte(50225, u"\xAC00").text, "\x1B$)C\x0E\x30\x21\x0F");
        EXPECT_EQ(Platform::ConvertCodePage(65001, 949, "a\xFF").text, "a?");
    };
    convertAll();
    const size_t opened = Platform::CodePageDescriptorsOpened();
    for (int i = 0; i < 3; ++i)
        convertAll();
    EXPECT_EQ(Platform::CodePageDescriptorsOpened(), opened);
}

// The character probe that measures an invalid character reads the same pair of encodings as the
// conversion it serves: it must not share (and reset) the conversion's descriptor, or the shifted
// Korean after the invalid byte would read as ASCII.
TEST(CodePages, InvalidByteInsideAShiftKeepsTheShift)
{
    const std::string iso2022kr("\x1B$)C\x0E\x30\x21\xFF\x33\x2A\x0F", 11);
    for (int round = 0; round < 2; ++round) // the second round takes kept descriptors
    {
        const Platform::Converted utf32 = Platform::ConvertCodePage(50225, 12000, iso2022kr);
        EXPECT_TRUE(utf32.lossy);
        EXPECT_EQ(utf32.text, std::string("\x00\xAC\x00\x00?\x98\xB0\x00\x00", 9)) << round;
        EXPECT_EQ(Platform::MultiByteToWide(50225, iso2022kr).text, u"\xAC00\xFFFD\xB098") << round;
    }
}

TEST(CodePages, ThreadsConvertWithDescriptorsOfTheirOwn)
{
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (size_t t = 0; t < wrong.size(); ++t)
        threads.emplace_back(
            [t, &wrong]
            {
                for (int i = 0; i < 200; ++i)
                    wrong[t] += Platform::ConvertCodePage(949, 65001, kGanaCp949).text != kGanaUtf8 ||
                                Platform::ConvertCodePage(65001, 949, kGanaUtf8).text != kGanaCp949;
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// The hint asks for pages only: what a buffer holds stays, whatever the range's alignment, and
// where the range holds whole large pages too.
// A relative folder in the environment would be taken from wherever the game stands once it
// entered its own folder, and its logs and settings written into the install: it is ignored.
TEST(UserFolders, ARelativeFolderInTheEnvironmentCountsAsNone)
{
    struct Case
    {
        const char* variable;
        std::string (*folder)();
    };
    const Case cases[] = {{TestHost::StateHomeVariable(), Platform::UserStateDir},
                          {TestHost::ConfigHomeVariable(), Platform::UserConfigDir}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.variable);
        std::string unset;
        {
            TestHost::ScopedEnvironment none(c.variable, nullptr);
            unset = c.folder();
        }
        for (const char* relative : {"relstate", "./relstate", "relstate/sub"})
        {
            TestHost::ScopedEnvironment value(c.variable, relative);
            EXPECT_EQ(c.folder(), unset) << relative;
        }
        const std::string absolute = TestHost::IsWindows() ? "C:\\kept" : "/kept";
        TestHost::ScopedEnvironment value(c.variable, absolute.c_str());
        EXPECT_NE(c.folder(), unset) << "a full path is taken as it is";
    }
}

TEST(Memory, PreparingForWritingKeepsTheContents)
{
    std::vector<char> buffer(5 << 20);
    for (size_t i = 0; i < buffer.size(); i += 4093)
        buffer[i] = static_cast<char>(i % 251 + 1);
    const std::vector<char> before = buffer;
    for (const auto& [offset, bytes] :
         {std::pair<size_t, size_t>{0, buffer.size()}, {1, buffer.size() - 3}, {4095, 70000}, {12345, 10}})
        Platform::PrepareForWriting(buffer.data() + offset, bytes);
    Platform::PrepareForWriting(nullptr, 1 << 20);
    EXPECT_TRUE(buffer == before);
}

TEST(Multibyte, SearchesNeverStopOnATrailByte)
{
    // 0xB0 0x64 is one cp949 character whose trail byte is 'd'.
    const std::string text = "\xB0\x64%d";
    EXPECT_EQ(Platform::FindChar(text.c_str(), 'd'), text.c_str() + 3);
    EXPECT_EQ(Platform::FindAnyOf(text.c_str(), "sd"), text.c_str() + 3);
    EXPECT_EQ(Platform::FindChar(text.c_str(), '%'), text.c_str() + 2);
    EXPECT_EQ(Platform::FindChar("abc", 'z'), nullptr);
    EXPECT_TRUE(Platform::IsLeadByte(0xB0, 949));
    EXPECT_FALSE(Platform::IsLeadByte('A', 949));
    EXPECT_FALSE(Platform::IsLeadByte(0xB0, 1252));
}

TEST(Paths, OsFormUsesSlashesAndUtf8)
{
    EXPECT_EQ(Platform::ToOsPath(".\\Log\\" + kGanaCp949 + ".txt"), "./Log/" + kGanaUtf8 + ".txt");
    EXPECT_EQ(Platform::FromOsPath("/tmp/" + kGanaUtf8), "\\tmp\\" + kGanaCp949);
}

TEST(Paths, CanonicalizeResolvesDotsTextually)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"\\a\\b\\..\\c", "\\a\\c"},
        {"\\a\\.\\b\\", "\\a\\b\\"},
        {"\\..\\..\\x", "\\x"},
        {"\\a\\..", "\\"},
        {"a\\\\b", "a\\b"},
        // A relative path keeps the ".." above its start, for the OS to resolve.
        {"..\\a\\..\\..\\b", "..\\..\\b"},
        {"a\\..\\..\\", "..\\"},
        {".\\a\\..", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Platform::CanonicalizePath(c.in), c.out) << c.in;
    }
}

// Where a path starts from a drive or a share, ".." never climbs above it.
TEST(Paths, CanonicalizeKeepsTheDriveOrShareAWindowsPathStartsFrom)
{
    if (!TestHost::IsWindows())
        GTEST_SKIP() << "a drive or a share starts a path on Windows only";
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"C:\\a\\..\\..\\b", "C:\\b"},
        {"d:\\a\\.\\b\\", "d:\\a\\b\\"},
        {"C:\\..", "C:\\"},
        {"\\\\server\\share\\a\\..\\..\\b", "\\\\server\\share\\b"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"\\a\\..\\..", "\\"},
        {"C:a\\..\\..", ".."},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Platform::CanonicalizePath(in), out) << in;
}

TEST(Process, ExecutablePathIsAbsoluteWithBackslashes)
{
    const std::string path = Platform::ExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(TestHost::IsAbsoluteLayerPath(path)) << path;
    EXPECT_EQ(path.find('/'), std::string::npos);
}

} // namespace
