// The front door's printf: walks the format, prints each conversion through the C library with its
// own argument, and prints pointers itself.
#include "log/PrintfText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string_view>

namespace Tarn
{
namespace
{

// The text so far: what fits in the caller's buffer, and the length the whole would have.
class Output
{
public:
    Output(char* buffer, size_t size) : buffer_(buffer), size_(size) {}

    // Needs room for one character besides the NUL, so a size of 0 never reaches the subtraction
    // below. With size 8 and 5 characters held, a text of 4 copies 2 and the length becomes 9.
    void Put(const char* text, size_t count)
    {
        if (length_ + 1 < size_)
        {
            std::memcpy(buffer_ + length_, text, std::min(count, size_ - 1 - length_));
        }
        length_ += count;
    }

    // Room for snprintf at the end of the text: none once the buffer is full.
    char* Tail() const { return length_ < size_ ? buffer_ + length_ : nullptr; }
    // 0 together with the null Tail once the buffer is full: snprintf then writes nothing and
    // still returns the length it needed.
    size_t TailSize() const { return length_ < size_ ? size_ - length_ : 0; }
    void Advance(size_t count) { length_ += count; }

    int Finish()
    {
        if (size_ > 0)
        {
            // Put adds no NUL, so the text is ended here, at the last byte when it was cut.
            buffer_[std::min(length_, size_ - 1)] = '\0';
        }
        return static_cast<int>(length_);
    }

private:
    char* buffer_;
    size_t size_;
    // Counts what was cut too, so it may pass size_; check it against size_ before using it as an
    // offset.
    size_t length_ = 0;
};

struct Conversion
{
    std::string flags;
    int width = -1;
    int precision = -1;
    // Points into the format string, so it is valid only as long as that is.
    std::string_view length;
    char letter = '\0';
};

// Takes the list by pointer so that a '*' argument is used up for the caller too. Without digits
// the result is 0, which makes "%.f" a precision of 0.
int ReadNumber(const char*& at, va_list* arguments)
{
    if (*at == '*')
    {
        ++at;
        return va_arg(*arguments, int);
    }
    int value = 0;
    for (; *at >= '0' && *at <= '9'; ++at)
    {
        value = value * 10 + (*at - '0');
    }
    return value;
}

// Reads the conversion after a '%', the '*' arguments included; false when its letter is unknown.
bool ReadConversion(const char*& at, va_list* arguments, Conversion& conversion)
{
    // A leading 0 is taken as a flag here, so "%08x" gives the flag 0 and the width 8.
    const size_t flagCount = std::strspn(at, "-+ #0'");
    conversion.flags.assign(at, flagCount);
    at += flagCount;
    if (*at == '*' || (*at >= '0' && *at <= '9'))
    {
        conversion.width = ReadNumber(at, arguments);
        if (conversion.width < 0)
        {
            // A negative '*' width means left-aligned: -6 becomes the flag '-' and the width 6.
            conversion.flags += '-';
            conversion.width = -conversion.width;
        }
    }
    if (*at == '.')
    {
        ++at;
        // A negative '*' precision counts as none given.
        conversion.precision = std::max(ReadNumber(at, arguments), -1);
    }
    const char* lengthStart = at;
    at += std::strspn(at, "hljztLq");
    conversion.length = std::string_view(lengthStart, static_cast<size_t>(at - lengthStart));
    conversion.letter = *at;
    // The end of the format is tested first because strchr would find the NUL that ends its own
    // search string. On false, at stays on the unknown letter.
    if (conversion.letter == '\0' || std::strchr("diouxXeEfFgGaAcspn", conversion.letter) == nullptr)
    {
        return false;
    }
    ++at;
    return true;
}

// Rebuilds the directive with the '*' values written out, so that snprintf needs just the one
// value: "%-*.3f" with 8 becomes "%-8.3f". Value must be the type that length and letter call for.
template <typename Value> bool PrintValue(Output& out, const Conversion& conversion, Value value)
{
    std::string directive = "%" + conversion.flags;
    if (conversion.width >= 0)
    {
        directive += std::to_string(conversion.width);
    }
    if (conversion.precision >= 0)
    {
        directive += "." + std::to_string(conversion.precision);
    }
    directive += conversion.length;
    directive += conversion.letter;
    const int count = std::snprintf(out.Tail(), out.TailSize(), directive.c_str(), value);
    if (count < 0)
    {
        return false;
    }
    // Advances by the full length, even if snprintf had to cut the text.
    out.Advance(static_cast<size_t>(count));
    return true;
}

bool PrintSigned(Output& out, const Conversion& c, va_list* arguments)
{
    const std::string_view length = c.length;
    if (length == "l")
    {
        return PrintValue(out, c, va_arg(*arguments, long));
    }
    if (length == "ll" || length == "q")
    {
        return PrintValue(out, c, va_arg(*arguments, long long));
    }
    if (length == "j")
    {
        return PrintValue(out, c, va_arg(*arguments, intmax_t));
    }
    if (length == "z" || length == "t")
    {
        return PrintValue(out, c, va_arg(*arguments, ptrdiff_t));
    }
    // h and hh land here as well: variadic arguments arrive promoted to int, and the directive
    // keeps the length for the C library to narrow by.
    return PrintValue(out, c, va_arg(*arguments, int));
}

bool PrintUnsigned(Output& out, const Conversion& c, va_list* arguments)
{
    const std::string_view length = c.length;
    if (length == "l")
    {
        return PrintValue(out, c, va_arg(*arguments, unsigned long));
    }
    if (length == "ll" || length == "q")
    {
        return PrintValue(out, c, va_arg(*arguments, unsigned long long));
    }
    if (length == "j")
    {
        return PrintValue(out, c, va_arg(*arguments, uintmax_t));
    }
    if (length == "z" || length == "t")
    {
        return PrintValue(out, c, va_arg(*arguments, size_t));
    }
    return PrintValue(out, c, va_arg(*arguments, unsigned));
}

bool PrintOne(Output& out, const Conversion& c, va_list* arguments)
{
    switch (c.letter)
    {
    case 'd':
    case 'i':
        return PrintSigned(out, c, arguments);
    case 'o':
    case 'u':
    case 'x':
    case 'X':
        return PrintUnsigned(out, c, arguments);
    case 'c':
        return c.length == "l" ? PrintValue(out, c, static_cast<wint_t>(va_arg(*arguments, int)))
                               : PrintValue(out, c, va_arg(*arguments, int));
    case 's':
        return c.length == "l" ? PrintValue(out, c, va_arg(*arguments, const wchar_t*))
                               : PrintValue(out, c, va_arg(*arguments, const char*));
    case 'p':
    {
        const std::string text = PointerText(c.flags, c.width, c.precision, va_arg(*arguments, const void*));
        out.Put(text.data(), text.size());
        return true;
    }
    // The argument is still taken, so that later conversions read their own.
    case 'n':
        // Nothing is stored through a format's argument.
        (void)va_arg(*arguments, void*);
        return true;
    // ReadConversion lets only known letters through, so what remains is floating point.
    default:
        return c.length == "L" ? PrintValue(out, c, va_arg(*arguments, long double))
                               : PrintValue(out, c, va_arg(*arguments, double));
    }
}

} // namespace

std::string PointerText(const std::string& flags, int width, int precision, const void* pointer)
{
    std::string body = "(nil)";
    std::string prefix;
    if (pointer != nullptr)
    {
        char digits[64];
        // At least one digit, also for a precision of -1 or 0.
        std::snprintf(digits, sizeof digits, "%.*llx", std::max(precision, 1),
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pointer)));
        body = digits;
        prefix = flags.find('+') != std::string::npos   ? "+0x"
                 : flags.find(' ') != std::string::npos ? " 0x"
                                                        : "0x";
    }
    const size_t length = prefix.size() + body.size();
    const size_t fieldWidth = width > 0 ? static_cast<size_t>(width) : 0;
    if (length >= fieldWidth)
    {
        // A text as wide as its field or wider is never cut.
        return prefix + body;
    }
    const std::string padding(fieldWidth - length, ' ');
    // Tested before the zero flag, so '-' wins over '0'.
    if (flags.find('-') != std::string::npos)
    {
        return prefix + body + padding;
    }
    // Zeros go between prefix and digits: 0x1f in width 10 gives "0x0000001f". Null or a given
    // precision pads with spaces instead.
    if (pointer != nullptr && precision < 0 && flags.find('0') != std::string::npos)
    {
        return prefix + std::string(fieldWidth - length, '0') + body;
    }
    return padding + prefix + body;
}

namespace
{

// Whether a conversion of the format prints a pointer: the only one the C library is not left with.
bool HasPointerConversion(const char* format)
{
    for (const char* at = std::strchr(format, '%'); at != nullptr; at = std::strchr(at, '%'))
    {
        ++at;
        at += std::strspn(at, "-+ #0'*.0123456789hljztLq");
        if (*at == 'p')
        {
            return true;
        }
        // Steps over the second '%', or "%%p" would pass for a pointer.
        if (*at == '%')
        {
            ++at;
        }
    }
    return false;
}

} // namespace

int PrintfText(char* buffer, size_t size, const char* format, va_list arguments)
{
    // Most log lines print no pointer: one call of the C library's own, as before.
    if (!HasPointerConversion(format))
    {
        return std::vsnprintf(buffer, size, format, arguments);
    }
    Output out(buffer, size);
    va_list rest;
    // A va_list parameter may have decayed to a pointer, so its address is no va_list*; the local
    // copy's is, and the helpers all advance that one list.
    va_copy(rest, arguments);
    bool printed = true;
    const char* at = format;
    while (printed && *at != '\0')
    {
        const char* percent = std::strchr(at, '%');
        if (percent == nullptr)
        {
            out.Put(at, std::strlen(at));
            break;
        }
        out.Put(at, static_cast<size_t>(percent - at));
        at = percent + 1;
        // Handled before ReadConversion, which does not know '%' as a letter.
        if (*at == '%')
        {
            out.Put("%", 1);
            ++at;
            continue;
        }
        Conversion conversion;
        if (!ReadConversion(at, &rest, conversion))
        {
            // An unknown conversion is printed as it stands: "%5y" puts "%5" here, and the y
            // follows with the next plain text.
            out.Put(percent, static_cast<size_t>(at - percent));
            continue;
        }
        printed = PrintOne(out, conversion, &rest);
    }
    va_end(rest);
    // Runs after a failure too, so the buffer is terminated either way.
    const int length = out.Finish();
    return printed ? length : -1;
}

} // namespace Tarn
