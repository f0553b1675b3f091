// The logs' printf: the C library's text for every conversion but the pointer, glibc's pointer on
// every host, and vsnprintf's contract for a text that does not fit.
#include "log/PrintfText.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace
{

struct Printed
{
    // What PrintfText returned: the length of the whole text without its terminator, which is more
    // than text holds when the text was cut.
    int length;
    std::string text;
};

Printed PrintInto(size_t size, const char* format, ...)
{
    // Filled with '#' so that a missing terminator shows up as stray characters in the text
    // instead of passing unnoticed.
    std::string buffer(size, '#');
    va_list arguments;
    va_start(arguments, format);
    const int length = Tarn::PrintfText(buffer.data(), size, format, arguments);
    va_end(arguments);
    // c_str() ends the text at the first null that was written. With size 0 there is no buffer to
    // read, so the empty string is returned.
    return {length, size == 0 ? buffer : buffer.c_str()};
}

// The C library's own text, through its va_list form: the format is the case's, not a literal.
int CLibraryPrint(char* out, size_t size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(out, size, format, arguments);
    va_end(arguments);
    return length;
}

// The arguments are passed on twice, to two variadic functions that each start their own va_list,
// because a list that one printer has read cannot be read again by the other.
template <typename... Arguments> void ExpectAsTheCLibrary(const char* format, Arguments... arguments)
{
    char expected[256];
    const int length = CLibraryPrint(expected, sizeof expected, format, arguments...);
    const Printed printed = PrintInto(sizeof expected, format, arguments...);
    EXPECT_EQ(printed.text, expected) << format;
    EXPECT_EQ(printed.length, length) << format;
}

TEST(PrintfText, EveryConversionButThePointerIsTheCLibrarys)
{
    ExpectAsTheCLibrary("plain text, 100%% sure");
    ExpectAsTheCLibrary("[%d|%5i|%-5d|%+d|% d|%05d]", -42, 42, 42, 42, 42, -42);
    // 300 and 70000 arrive as int and are narrowed by the conversion: %hhd prints 300 - 256 = 44
    // and %hd prints 70000 - 65536 = 4464.
    ExpectAsTheCLibrary("[%hhd|%hd|%ld|%lld|%jd|%zd|%td]", 300, 70000, -5L, -6LL, intmax_t{-7}, ptrdiff_t{8},
                        ptrdiff_t{-9});
    ExpectAsTheCLibrary("[%u|%o|%#o|%x|%#X|%08.3x|%lu|%llx|%zu|%ju]", 4000000000u, 8u, 8u, 255u, 255u, 10u,
                        123456789UL, 0xFFFFFFFFFFULL, size_t{77}, uintmax_t{78});
    ExpectAsTheCLibrary("[%f|%.2f|%e|%G|%10.3g|%-8.1f|%a|%Lf]", 0.5, 2.345, 1e-10, 1e20, 3.14159, -1.25, 1.0,
                        2.5L);
    ExpectAsTheCLibrary("[%c|%3c|%s|%.3s|%-8s|%8s]", 'a', 'b', "text", "abcdef", "left", "right");
    ExpectAsTheCLibrary("[%*d|%-*d|%.*f|%*.*s]", 6, 1, 6, 2, 3, 1.0, 5, 2, "abc");
    // A negative width argument means left-justified: 3 followed by five spaces.
    ExpectAsTheCLibrary("[%*d]", -6, 3);
    // %lc reads a wint_t from the argument list, hence the cast.
    ExpectAsTheCLibrary("[%ls|%lc]", L"wide", static_cast<wint_t>(L'w'));
    ExpectAsTheCLibrary("\xC7\xD1\xB1\xDB %s \xB0\xA1", "\xB3\xAA");
}

TEST(PrintfText, PointersReadAsOnLinux)
{
    const void* pointer = reinterpret_cast<const void*>(uintptr_t{0x1234abcd});
    EXPECT_EQ(PrintInto(64, "[%p] [%p]", static_cast<const void*>(nullptr), pointer).text,
              "[(nil)] [0x1234abcd]");
    EXPECT_EQ(
        PrintInto(64, "[%12p|%-12p|%+p|%012p]", static_cast<const void*>(nullptr), pointer, pointer, pointer)
            .text,
        "[       (nil)|0x1234abcd  |+0x1234abcd|0x001234abcd]");
    // The pointer's argument must be taken from the list in its turn, or the %s behind it would
    // read the wrong one.
    EXPECT_EQ(PrintInto(64, "%d %p %s", 7, pointer, "after").text, "7 0x1234abcd after");
}

TEST(PrintfText, ATextThatDoesNotFitIsCutAndItsLengthGiven)
{
    // The whole text, "abcdef and 12345", has 6 + 5 + 5 = 16 characters; seven of them and the
    // terminator fill the 8 bytes.
    const Printed cut = PrintInto(8, "%s and %d", "abcdef", 12345);
    EXPECT_EQ(cut.text, "abcdef ");
    EXPECT_EQ(cut.length, 16);
    // The pointer obeys the same limit: "0xabc" has five characters, and three fit before the
    // terminator.
    const Printed pointer = PrintInto(4, "%p", reinterpret_cast<const void*>(uintptr_t{0xabc}));
    EXPECT_EQ(pointer.text, "0xa");
    EXPECT_EQ(pointer.length, 5);
    EXPECT_EQ(PrintInto(0, "%s", "untouched").length, 9);
    // One byte has room for the terminator only.
    EXPECT_EQ(PrintInto(1, "%s", "none").text, "");
}

} // namespace
