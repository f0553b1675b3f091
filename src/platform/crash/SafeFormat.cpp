// A small formatter over a fixed buffer; what does not fit is counted but not written.
#include "platform/crash/SafeFormat.h"

#include <cstdint>

namespace Platform
{
namespace
{

// Formats printf-style text into a caller's buffer with no allocation and no stdio. SafeFormatV
// walks the format: plain characters go straight to Output, and at a percent sign ReadConversion
// gathers flags, width, precision and size into a Conversion, after which the letter picks how the
// argument is fetched and written. Numbers and strings meet in PutPadded, and all text leaves
// through Output::Put, the one place that guards the buffer's end. Arguments must be taken from
// the list in the order the format names them, a star's width or precision before the value.
class Output
{
public:
    Output(char* out, size_t room) : out_(out), room_(room) {}

    void Put(char c)
    {
        // The last place is kept for the terminator. With a room of 0 or 1 no character is stored,
        // but each is still counted.
        if (length_ + 1 < room_)
        {
            out_[length_] = c;
        }
        ++length_;
    }
    void Repeat(char c, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Put(c);
        }
    }
    int Finish()
    {
        if (room_ > 0)
        {
            // With a room of 8 and ten characters put, seven are stored, the terminator goes to
            // index 7 and 10 is returned. A result not below the room therefore means that the
            // text was cut.
            out_[length_ < room_ ? length_ : room_ - 1] = '\0';
        }
        return static_cast<int>(length_);
    }

private:
    char* out_;
    size_t room_;
    size_t length_ = 0;
};

struct Conversion
{
    bool left = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
    int longs = 0; // -1 for h, -2 for hh, 1 for l, 2 for ll, z, j and t
};

void PutPadded(Output& out, const Conversion& conversion, const char* text, int length, bool numeric)
{
    // A width smaller than the text never cuts it; the padding is just 0.
    const int pad = conversion.width > length ? conversion.width - length : 0;
    if (conversion.left)
    {
        for (int i = 0; i < length; ++i)
        {
            out.Put(text[i]);
        }
        out.Repeat(' ', pad);
        return;
    }
    int start = 0;
    // The sign has to come before padding zeros: -42 with a zero flag and width 6 gives -00042.
    // Space padding keeps the sign next to the digits.
    if (conversion.zero && numeric && length > 0 && text[0] == '-')
    {
        out.Put('-');
        start = 1;
    }
    out.Repeat(conversion.zero && numeric ? '0' : ' ', pad);
    for (int i = start; i < length; ++i)
    {
        out.Put(text[i]);
    }
}

void PutNumber(Output& out, const Conversion& conversion, uint64_t magnitude, bool negative, unsigned base,
               bool upper)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Base 8 is the smallest in use and needs 22 digits for 64 bits. The second buffer leaves room
    // for a sign as well.
    char reversed[24];
    int count = 0;
    // The body runs once even for 0, which gives a single 0 instead of no digits.
    do
    {
        reversed[count++] = digits[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    char text[26];
    int length = 0;
    if (negative)
    {
        text[length++] = '-';
    }
    while (count > 0)
    {
        text[length++] = reversed[--count];
    }
    PutPadded(out, conversion, text, length, true);
}

int64_t SignedArgument(const Conversion& conversion, va_list& args)
{
    if (conversion.longs >= 2)
    {
        return va_arg(args, long long);
    }
    if (conversion.longs == 1)
    {
        return va_arg(args, long);
    }
    const int value = va_arg(args, int);
    // Arguments narrower than int arrive promoted to int, so the cast brings the short or char
    // value back: 255 read with hh becomes -1.
    return conversion.longs == -1   ? static_cast<short>(value)
           : conversion.longs == -2 ? static_cast<signed char>(value)
                                    : value;
}

uint64_t UnsignedArgument(const Conversion& conversion, va_list& args)
{
    if (conversion.longs >= 2)
    {
        return va_arg(args, unsigned long long);
    }
    if (conversion.longs == 1)
    {
        return va_arg(args, unsigned long);
    }
    const unsigned value = va_arg(args, unsigned);
    return conversion.longs == -1   ? static_cast<unsigned short>(value)
           : conversion.longs == -2 ? static_cast<unsigned char>(value)
                                    : value;
}

const char* ReadConversion(const char* p, Conversion& conversion, va_list& args)
{
    for (;; ++p)
    {
        if (*p == '-')
        {
            conversion.left = true;
        }
        else if (*p == '0')
        {
            // A zero counts as a flag only before the width: in %016 the first one sets the flag
            // and the loop below reads 16.
            conversion.zero = true;
        }
        else if (*p != '+' && *p != ' ' && *p != '#')
        {
            break;
        }
    }
    if (*p == '*')
    {
        conversion.width = va_arg(args, int);
        // As in printf, a negative width from the arguments asks for left alignment.
        if (conversion.width < 0)
        {
            conversion.left = true;
            conversion.width = -conversion.width;
        }
        ++p;
    }
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        conversion.width = conversion.width * 10 + (*p - '0');
    }
    if (*p == '.')
    {
        ++p;
        conversion.precision = 0;
        if (*p == '*')
        {
            // A negative value here means no precision, so PutString then writes the whole string.
            conversion.precision = va_arg(args, int);
            ++p;
        }
        for (; *p >= '0' && *p <= '9'; ++p)
        {
            conversion.precision = conversion.precision * 10 + (*p - '0');
        }
    }
    for (;; ++p)
    {
        if (*p == 'h')
        {
            conversion.longs = conversion.longs == -1 ? -2 : -1;
        }
        else if (*p == 'l')
        {
            ++conversion.longs;
        }
        else if (*p == 'z' || *p == 'j' || *p == 't')
        {
            conversion.longs = 2;
        }
        else
        {
            return p;
        }
    }
}

void PutString(Output& out, const Conversion& conversion, const char* text)
{
    if (!text)
    {
        text = "(null)";
    }
    int length = 0;
    while (text[length] && (conversion.precision < 0 || length < conversion.precision))
    {
        ++length;
    }
    PutPadded(out, conversion, text, length, false);
}

} // namespace

int SafeFormatV(char* out, size_t room, const char* format, va_list args)
{
    Output output(out, room);
    // The helpers take the list by reference so that each fetch moves it on for the next one.
    // Where va_list is an array type, the parameter is only a pointer and could not bind to that
    // reference; the local copy can.
    va_list list;
    va_copy(list, args);
    for (const char* p = format; *p; ++p)
    {
        if (*p != '%')
        {
            output.Put(*p);
            continue;
        }
        const char* start = p;
        Conversion conversion;
        // p now stands on the conversion letter, and the loop's own step moves past it.
        p = ReadConversion(p + 1, conversion, list);
        switch (*p)
        {
        case 'd':
        case 'i':
        {
            const int64_t value = SignedArgument(conversion, list);
            // The negation is done unsigned because the lowest int64_t has no positive counterpart
            // and negating it as signed would overflow.
            const uint64_t magnitude =
                value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
            PutNumber(output, conversion, magnitude, value < 0, 10, false);
            break;
        }
        case 'u':
            PutNumber(output, conversion, UnsignedArgument(conversion, list), false, 10, false);
            break;
        case 'x':
        case 'X':
            PutNumber(output, conversion, UnsignedArgument(conversion, list), false, 16, *p == 'X');
            break;
        case 'o':
            PutNumber(output, conversion, UnsignedArgument(conversion, list), false, 8, false);
            break;
        case 'p':
            output.Put('0');
            output.Put('x');
            PutNumber(output, conversion, reinterpret_cast<uintptr_t>(va_arg(list, void*)), false, 16, false);
            break;
        case 'c':
        {
            const char c = static_cast<char>(va_arg(list, int));
            PutPadded(output, conversion, &c, 1, false);
            break;
        }
        case 's':
            PutString(output, conversion, va_arg(list, const char*));
            break;
        case '%':
            output.Put('%');
            break;
        default:
            // An unknown conversion is copied as it was written, from the percent sign to its
            // letter.
            for (const char* q = start; q <= p && *q; ++q)
            {
                output.Put(*q);
            }
            // The format ended inside a conversion, as in a text closing with a lone percent sign.
            // Stepping back lets the loop's increment land on the terminator again instead of
            // reading beyond it.
            if (!*p)
            {
                --p;
            }
            break;
        }
    }
    va_end(list);
    return output.Finish();
}

int SafeFormat(char* out, size_t room, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = SafeFormatV(out, room, format, args);
    va_end(args);
    return length;
}

} // namespace Platform
