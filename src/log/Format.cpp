// The typed formatter: scans the format double-byte safely, checks each conversion against its
// argument's kind, and prints accepted values through the host printf one conversion at a time.
#include "log/Format.h"

#include "core/Log.h"
#include "log/PrintfText.h"
#include "platform/system/System.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace Tarn
{

namespace
{

// Turns a printf-style format and typed arguments into text without letting the host printf read
// an argument as the wrong type. The Format overloads pass pointers to their arguments to
// FormatList, which copies literal text and cuts out each conversion from its '%' to its letter.
// FormatOne then takes the kinds AcceptedKinds allows and, if the argument fits, has PrintAccepted
// rebuild the conversion with a size that matches the value really passed. A refusal at either
// stage ends in FormatOne, which logs it and returns the conversion's own text. Arguments are used
// strictly in order.
constexpr const char* kConversionLetters = "cCdiouxXeEfgGpsS";
// Limits the text of one conversion to 4095 bytes plus the terminator; literal text in the format
// is not limited.
constexpr size_t kConversionBufferSize = 4096;
// Widths and precisions beyond the buffer cannot change the (cut) text, only the host's work.
constexpr long kMaxFieldValue = static_cast<long>(kConversionBufferSize);

constexpr int32_t kIntegerKinds = FormatArg::KIND_INT | FormatArg::KIND_UINT | FormatArg::KIND_CHAR;
// PrintInteger compares its mask with this exact value to recognise a 64-bit conversion, so
// AcceptedKinds has to return it unchanged.
constexpr int32_t kInteger64Kinds = FormatArg::KIND_INT64 | FormatArg::KIND_UINT64;
// "%p" takes string arguments too and prints their address, not their text.
constexpr int32_t kPointerKinds = FormatArg::KIND_STRING | FormatArg::KIND_WSTRING | FormatArg::KIND_POINTER;

bool EndsWith(std::string_view text, std::string_view suffix)
{
    // The length test comes first because the subtraction would wrap around for a text shorter
    // than the suffix.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool IsOneOf(std::string_view value, std::initializer_list<std::string_view> allowed)
{
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// A conversion split into what the host printf understands and the size prefix we translate.
struct ConversionParts
{
    std::string flags;
    std::string width;
    std::string precision; // with its dot, empty when none
    std::string size;      // whatever stands between the precision and the letter
    char letter = '\0';
};

// Keeps an empty or all-zero number as it is, strips leading zeros from others and caps the value:
// "007" becomes "7", "5000" becomes "4096".
std::string ClampedNumber(std::string_view digits)
{
    const auto nonZero = digits.find_first_not_of('0');
    if (nonZero == std::string_view::npos)
    {
        return std::string(digits);
    }
    digits.remove_prefix(nonZero);
    // The length test runs first, so stol sees at most four digits and cannot overflow, however
    // long the number in the format is.
    if (digits.size() > 4 || std::stol(std::string(digits)) > kMaxFieldValue)
    {
        return std::to_string(kMaxFieldValue);
    }
    return std::string(digits);
}

// Splits by position: "%-08.3lld" gives flags "-0", width "8", precision ".3", size "ll" and
// letter 'd'. Nothing is rejected for its content here. Whatever is not understood, such as the
// '*' of "%*d", lands in size, where the printing functions refuse it.
std::optional<ConversionParts> SplitConversion(const std::string& conversion)
{
    if (conversion.size() < 2 || conversion.front() != '%')
    {
        return std::nullopt;
    }
    ConversionParts parts;
    parts.letter = conversion.back();
    const std::string_view middle = std::string_view(conversion).substr(1, conversion.size() - 2);
    size_t pos = middle.find_first_not_of("-+ #0");
    // When the middle holds nothing but flags the search returns npos; the cut to the middle's
    // length keeps the later substr calls in range.
    pos = std::min(pos, middle.size());
    parts.flags = middle.substr(0, pos);
    const size_t widthEnd = std::min(middle.find_first_not_of("0123456789", pos), middle.size());
    parts.width = ClampedNumber(middle.substr(pos, widthEnd - pos));
    pos = widthEnd;
    if (pos < middle.size() && middle[pos] == '.')
    {
        const size_t precisionEnd = std::min(middle.find_first_not_of("0123456789", pos + 1), middle.size());
        // A lone dot stays ".", which printf reads as precision zero, unlike an absent precision.
        parts.precision = "." + ClampedNumber(middle.substr(pos + 1, precisionEnd - pos - 1));
        pos = precisionEnd;
    }
    parts.size = middle.substr(pos);
    return parts;
}

// The caller must pass exactly one value of the type hostConversion names, since the compiler
// cannot check it through the ellipsis. Longer output is cut to the buffer. The result ends at the
// first zero byte, so a zero character printed with "%c" adds nothing.
std::string PrintToBuffer(const char* hostConversion, ...)
{
    char buffer[kConversionBufferSize] = {};
    va_list args;
    va_start(args, hostConversion);
    std::vsnprintf(buffer, sizeof buffer, hostConversion, args);
    va_end(args);
    return buffer;
}

std::string WideToAnsi(std::u16string_view text)
{
    return Platform::WideToMultiByte(Platform::GetAnsiCodePage(), text).text;
}

// Code points above 0xFFFF, which a wchar_t argument can hold, become a surrogate pair: 0x1F600
// less 0x10000 is 0xF600, giving 0xD83D and 0xDE00.
std::u16string CodePointToUtf16(uint32_t code)
{
    if (code <= 0xFFFF)
    {
        return std::u16string(1, static_cast<char16_t>(code));
    }
    code -= 0x10000;
    return {static_cast<char16_t>(0xD800 + ((code >> 10) & 0x3FF)),
            static_cast<char16_t>(0xDC00 + (code & 0x3FF))};
}

// Leaves out parts.size on purpose: the size comes from the caller, who knows the C++ type it is
// about to pass.
std::string HostSpec(const ConversionParts& parts, const char* hostSize, char hostLetter)
{
    return "%" + parts.flags + parts.width + parts.precision + hostSize + hostLetter;
}

std::optional<std::string> PrintInteger(const ConversionParts& parts, int32_t mask, const FormatArg& arg)
{
    // AcceptedKinds looks only at the end of the size, so the whole prefix is checked here:
    // "%*lld" has a 64-bit mask but size "*ll" and is refused.
    if (mask == kInteger64Kinds)
    {
        if (!IsOneOf(parts.size, {"ll", "I64"}))
        {
            return std::nullopt;
        }
        // "%I64d" reaches the host as "%lld". Unsigned values go through AsInt64 as well; the bits
        // are the same and the letter decides how they are read.
        return PrintToBuffer(HostSpec(parts, "ll", parts.letter).c_str(), arg.AsInt64());
    }
    // Without a 64-bit prefix a conversion is 32-bit, as "l" is on the platform the formats come from.
    if (!IsOneOf(parts.size, {"", "l", "I32"}))
    {
        return std::nullopt;
    }
    return PrintToBuffer(HostSpec(parts, "", parts.letter).c_str(), arg.AsInt());
}

std::optional<std::string> PrintText(const ConversionParts& parts, const FormatArg& arg)
{
    if (!IsOneOf(parts.size, {"", "h", "l", "w"}))
    {
        return std::nullopt;
    }
    // Only a narrow character prints with 'c'. A wide one may need several bytes in the ANSI code
    // page, so it is converted and printed as a string. Width and precision therefore count bytes
    // of the converted text.
    const std::string hostConversion = HostSpec(parts, "", arg.Kind() == FormatArg::KIND_CHAR ? 'c' : 's');
    switch (arg.Kind())
    {
    case FormatArg::KIND_CHAR:
        return PrintToBuffer(hostConversion.c_str(), arg.AsInt());
    case FormatArg::KIND_WCHAR:
        return PrintToBuffer(hostConversion.c_str(), WideToAnsi(CodePointToUtf16(arg.AsUnsigned())).c_str());
    case FormatArg::KIND_WSTRING:
    {
        const auto* wide = static_cast<const char16_t*>(arg.AsPointer());
        // A null must not reach WideToAnsi, whose string view would read through it to find the
        // length. It goes on as a null narrow string, as a null KIND_STRING does.
        if (wide == nullptr)
        {
            return PrintToBuffer(hostConversion.c_str(), static_cast<const char*>(nullptr));
        }
        return PrintToBuffer(hostConversion.c_str(), WideToAnsi(wide).c_str());
    }
    // Only KIND_STRING arrives here, as the masks of the character and string letters allow no
    // other remaining kind.
    default:
        return PrintToBuffer(hostConversion.c_str(), static_cast<const char*>(arg.AsPointer()));
    }
}

// Prints an accepted argument; nullopt when the conversion holds something the host printf
// would read differently (a '*' width, an unknown size prefix).
std::optional<std::string> PrintAccepted(const std::string& conversion, int32_t mask, const FormatArg& arg)
{
    const auto parts = SplitConversion(conversion);
    if (!parts)
    {
        return std::nullopt;
    }
    switch (parts->letter)
    {
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X':
        return PrintInteger(*parts, mask, arg);
    case 'A':
    case 'E':
    case 'G':
    case 'a':
    case 'e':
    case 'g':
    case 'f':
        if (!IsOneOf(parts->size, {"", "l", "L"}))
        {
            return std::nullopt;
        }
        return PrintToBuffer(HostSpec(*parts, "", parts->letter).c_str(), arg.AsDouble());
    case 'c':
    case 'C':
    case 's':
    case 'S':
        return PrintText(*parts, arg);
    case 'p':
        if (!parts->size.empty())
        {
            return std::nullopt;
        }
        return PointerText(parts->flags, parts->width.empty() ? -1 : std::stoi(parts->width),
                           parts->precision.empty() ? -1 : std::atoi(parts->precision.c_str() + 1),
                           arg.AsPointer());
    default:
        return std::nullopt;
    }
}

// An 'h' or 'l' prefix selects the narrow kind for both letters; without one, 'c' is narrow and
// 'C' is wide. The caller must settle "wc" beforehand, as it would count as narrow here.
int32_t CharacterKinds(const std::string& conversion, char prev)
{
    if (prev == 'h' || prev == 'l')
    {
        return FormatArg::KIND_CHAR;
    }
    return conversion.back() == 'c' ? FormatArg::KIND_CHAR : FormatArg::KIND_WCHAR;
}

// Same rule as CharacterKinds: "%hS" and "%ls" take narrow strings, "%S" a wide one, and "ws" is
// settled by the caller.
int32_t StringKinds(const std::string& conversion, char prev)
{
    if (prev == 'h' || prev == 'l')
    {
        return FormatArg::KIND_STRING;
    }
    return conversion.back() == 's' ? FormatArg::KIND_STRING : FormatArg::KIND_WSTRING;
}

std::string FormatList(const char* format, const std::vector<const FormatArg*>& args)
{
    if (format == nullptr)
    {
        return {};
    }
    std::string out;
    // Index of the first unused argument. A refused conversion still uses up its argument, so the
    // ones after it stay matched to their conversions.
    size_t next = 0;
    const char* rest = format;
    for (;;)
    {
        const char* percent = Platform::FindChar(rest, '%');
        if (percent == nullptr)
        {
            out += rest;
            // Surplus arguments are only logged; the finished text is returned all the same.
            if (next < args.size() && !args[next]->IsEmpty())
            {
                LogError("Number of given arguments is greater than required number by format \"%s\"",
                         format);
            }
            return out;
        }
        out.append(rest, percent);
        // Has to come before the letter search, where the second '%' would make the format look
        // illegal.
        if (percent[1] == '%')
        {
            out += '%';
            rest = percent + 2;
            continue;
        }
        const char* letter = Platform::FindAnyOf(percent + 1, kConversionLetters);
        const char* nextPercent = Platform::FindChar(percent + 1, '%');
        // A '%' ahead of the letter means the first conversion was never finished: in "%5 %d" the
        // 'd' belongs to the second one.
        if (letter == nullptr || (nextPercent != nullptr && nextPercent < letter))
        {
            LogError("Illegal format std::string \"%s\"", format);
            // Adds the rest of the format from this '%' on, unformatted, and ends the scan; text
            // already produced is kept.
            return out + percent;
        }
        // The size comparison guards the index. An empty argument ends the list just as its real
        // end does.
        if (next == args.size() || args[next]->IsEmpty())
        {
            LogError("Number of given arguments is less than required number by format \"%s\"", format);
            return out + percent;
        }
        out += FormatOne(std::string(percent, letter + 1), *args[next++]);
        rest = letter + 1;
    }
}

} // namespace

// Judges by the letter and the characters right before it, not by the whole conversion. A mask is
// thus necessary but not sufficient: "%*d" gets kIntegerKinds here and is still refused in
// PrintAccepted.
int32_t AcceptedKinds(const std::string& conversion)
{
    if (conversion.empty())
    {
        return -1;
    }
    const char last = conversion.back();
    const char prev = conversion.size() >= 2 ? conversion[conversion.size() - 2] : '\0';
    switch (last)
    {
    case 'A':
    case 'E':
    case 'G':
    case 'a':
    case 'e':
    case 'g':
        return FormatArg::KIND_DOUBLE;
    case 'f':
        return EndsWith(conversion, "lf") ? -1 : FormatArg::KIND_DOUBLE;
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X':
    {
        // Short integer conversions such as "%hd" and "%hhd" are refused altogether.
        if (prev == 'h')
        {
            return -1;
        }
        const std::string_view size = std::string_view(conversion).substr(0, conversion.size() - 1);
        // A single 'l' stays 32-bit. As FormatArg stores a long as KIND_INT64, a long argument
        // needs "%lld" and is refused under "%ld".
        return EndsWith(size, "I64") || EndsWith(size, "ll") ? kInteger64Kinds : kIntegerKinds;
    }
    case 'c':
        // "wc" is tested first because CharacterKinds would see only the final 'c' and answer
        // KIND_CHAR.
        return EndsWith(conversion, "wc") ? FormatArg::KIND_WCHAR : CharacterKinds(conversion, prev);
    case 'C':
        return CharacterKinds(conversion, prev);
    case 's':
        return EndsWith(conversion, "ws") ? FormatArg::KIND_WSTRING : StringKinds(conversion, prev);
    case 'S':
        return StringKinds(conversion, prev);
    case 'p':
        return kPointerKinds;
    default:
        return -1;
    }
}

std::string FormatOne(const std::string& conversion, const FormatArg& arg)
{
    const int32_t mask = AcceptedKinds(conversion);
    std::optional<std::string> text;
    // Kinds are single bits, so the last test is membership: KIND_UINT (2) fits kIntegerKinds (7),
    // KIND_INT64 (16) does not. The -1 mask must be excluded first, since with all bits set it
    // would match every kind.
    if (mask != -1 && !arg.IsEmpty() && (arg.Kind() & mask) == arg.Kind())
    {
        text = PrintAccepted(conversion, mask, arg);
    }
    if (!text)
    {
        LogError("Cannot format given argument using \"%s\"", conversion.c_str());
        return conversion;
    }
    return *text;
}

std::string Format(const char* format)
{
    // With no arguments "%%" still becomes '%', while any real conversion is logged as lacking its
    // argument and left as text.
    return FormatList(format, {});
}

std::string Format(const char* format, const FormatArg& a1)
{
    return FormatList(format, {&a1});
}

std::string Format(const char* format, const FormatArg& a1, const FormatArg& a2)
{
    return FormatList(format, {&a1, &a2});
}

std::string Format(const char* format, const FormatArg& a1, const FormatArg& a2, const FormatArg& a3,
                   const FormatArg& a4)
{
    return FormatList(format, {&a1, &a2, &a3, &a4});
}

std::string Format(const char* format, const FormatArg& a1, const FormatArg& a2, const FormatArg& a3,
                   const FormatArg& a4, const FormatArg& a5, const FormatArg& a6, const FormatArg& a7,
                   const FormatArg& a8)
{
    return FormatList(format, {&a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8});
}

std::string Format(const char* format, const FormatArg& a1, const FormatArg& a2, const FormatArg& a3,
                   const FormatArg& a4, const FormatArg& a5, const FormatArg& a6, const FormatArg& a7,
                   const FormatArg& a8, const FormatArg& a9, const FormatArg& a10, const FormatArg& a11,
                   const FormatArg& a12, const FormatArg& a13, const FormatArg& a14, const FormatArg& a15,
                   const FormatArg& a16)
{
    // All sixteen addresses are passed, those of defaulted parameters too. The arguments live
    // until the call returns, so the pointers stay valid throughout FormatList.
    return FormatList(
        format, {&a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8, &a9, &a10, &a11, &a12, &a13, &a14, &a15, &a16});
}

} // namespace Tarn
