// The formatter crash reports use in a signal handler: each conversion it knows gives what
// snprintf gives, and a buffer too small is cut and terminated as snprintf cuts it.
#include "platform/crash/SafeFormat.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

namespace
{

// Formats the same arguments with both formatters and compares text and returned length. The
// arguments are evaluated twice, so they must have no side effects. The do/while (false) makes the
// macro one statement that takes a semicolon.
#define EXPECT_AS_SNPRINTF(...)                                                                              \
    do                                                                                                       \
    {                                                                                                        \
        char ours[256];                                                                                      \
        char theirs[256];                                                                                    \
        const int ourLength = Platform::SafeFormat(ours, sizeof ours, __VA_ARGS__);                          \
        const int theirLength = std::snprintf(theirs, sizeof theirs, __VA_ARGS__);                           \
        EXPECT_STREQ(ours, theirs) << #__VA_ARGS__;                                                          \
        EXPECT_EQ(ourLength, theirLength) << #__VA_ARGS__;                                                   \
    } while (false)

TEST(SafeFormat, ConversionsOfCrashReportsMatchSnprintf)
{
    EXPECT_AS_SNPRINTF("plain text, 100%% sure");
    // INT32_MIN is the edge case for the sign: its magnitude does not fit in an int, so it cannot
    // simply be negated.
    EXPECT_AS_SNPRINTF("%d %d %d %i", 0, -7, INT32_MAX, INT32_MIN);
    EXPECT_AS_SNPRINTF("%u %u", 0u, UINT32_MAX);
    // A width of 2 with left alignment pads 3 to "#3 |" and leaves 15 as "#15|".
    EXPECT_AS_SNPRINTF("%zu #%-2zu| #%-2zu|", size_t(15877), size_t(3), size_t(15));
    EXPECT_AS_SNPRINTF("0x%08" PRIX32 " 0x%" PRIxPTR " 0x%016" PRIx64, uint32_t(0xC0000005),
                       uintptr_t(0x7ffd31dd), uint64_t(0x10202));
    // Short and char arguments reach a variadic function as int, so the length modifier decides
    // how the value is read back.
    EXPECT_AS_SNPRINTF("%lld %llu %ld %hd %hhu", LLONG_MIN, ULLONG_MAX, -5L, short(-3), (unsigned char)200);
    EXPECT_AS_SNPRINTF("%04d%02d%02d_%02d%02d%02d%d", 2026, 12, 14, 13, 45, 3, 7);
    // Zero padding goes after the sign, so -42 in five places is "-0042"; "%*d" takes its width,
    // 4, from the arguments before the value 7.
    EXPECT_AS_SNPRINTF("[%5d] [%-5d] [%05d] [%*d]", 42, 42, -42, 4, 7);
    EXPECT_AS_SNPRINTF("%s|%-6s|%6s|%.2s|%c", "name", "ab", "cd", "cut", 'Z');
    EXPECT_AS_SNPRINTF("  %-6s 0x%016" PRIx64 "%s", "RIP", uint64_t(0x564d2967586b), "\n");
    EXPECT_AS_SNPRINTF("%o %x %X", 8u, 255u, 255u);
}

// Without the format check, which would refuse what these cases pass on purpose.
std::string Unchecked(const char* format, ...)
{
    // Every case must fit in 63 characters and the terminator, or the returned text is cut.
    char text[64];
    va_list args;
    va_start(args, format);
    Platform::SafeFormatV(text, sizeof text, format, args);
    va_end(args);
    return text;
}

TEST(SafeFormat, NullTextAndUnknownConversions)
{
    // The cast passes a null of the type that "%s" reads.
    EXPECT_EQ(Unchecked("[%s]", static_cast<const char*>(nullptr)), "[(null)]");
    // An unknown conversion is copied as written, and so is a lone "%" at the end of the format.
    EXPECT_EQ(Unchecked("%f and 5%", 1.5), "%f and 5%");
}

TEST(SafeFormat, TextLongerThanTheBufferIsCutAndTerminated)
{
    char text[8];
    // The result is the uncut length, 11 + 1 + 5 = 17, while the eight bytes hold seven characters
    // and the terminator.
    EXPECT_EQ(Platform::SafeFormat(text, sizeof text, "%s-%d", "crash_probe", 12345), 17);
    EXPECT_STREQ(text, "crash_p");
    // One byte has room for the terminator only, yet the length still counts the digit.
    EXPECT_EQ(Platform::SafeFormat(text, 1, "%d", 5), 1);
    EXPECT_STREQ(text, "");
    // With size 0 nothing is written, so a null buffer is allowed and the call just measures.
    EXPECT_EQ(Platform::SafeFormat(nullptr, 0, "%d", 123), 3);
}

} // namespace
