// libFuzzer target: the first part of the bytes (up to a NUL) read as a command line, the rest as
// a format text and the kinds and values of its arguments, through the message formatter.
#include "FuzzSupport.h"
#include "core/CommandLineInfo.h"
#include "core/StringUtil.h"
#include "log/Format.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Checks the rules of the switch map and pushes typed arguments through the formatter. The entry
// point cuts the input at its first two NUL bytes: the first piece goes to CommandLine, the second
// is the format text, and the bytes behind it feed Bytes, from which Formatter draws its
// arguments. Without any NUL the run ends after the command line.
void CommandLine(const std::string& text)
{
    Tarn::CommandLineInfo info = Tarn::CommandLineInfo::Parse(text);
    // A copy, not a reference: RemoveKey below erases from the map, which would invalidate an
    // iterator walking the map itself.
    const auto values = info.Values();
    for (const auto& [key, value] : values)
    {
        Fuzz::Check(key == Tarn::ToLower(key));
        Fuzz::Check(info.HasKey(key));
        Fuzz::Check(info.GetString(Tarn::ToUpper(key)) == value);
        info.GetInt(key);
    }
    for (const auto& [key, value] : values)
        Fuzz::Check(info.RemoveKey(key) == 1);
    Fuzz::Check(info.Values().empty());
}

// Takes the next bytes of the input, or zeros past its end.
class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // The first byte taken ends up highest: 01 02 with a count of 2 gives 0x0102, and 01 alone at
    // the end of the input gives 0x0100.
    uint64_t Take(size_t count)
    {
        uint64_t value = 0;
        for (size_t i = 0; i < count; ++i)
            value = value << 8 | (at_ < size_ ? data_[at_++] : 0);
        return value;
    }
    bool Empty() const { return at_ >= size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

void Formatter(const std::string& format, Bytes input)
{
    static const std::string text = "\xb0\xa1 text";
    static const std::u16string wide = u"\xac00 wide";
    std::vector<Tarn::FormatArg> args;
    while (args.size() < 8 && !input.Empty())
    {
        // One byte picks the kind and the next ones hold its value: byte 13 gives 13 % 10 = 3, a
        // char16_t made of two more bytes. Kinds 7 to 9 take no value bytes.
        switch (input.Take(1) % 10)
        {
        case 0:
            args.emplace_back(static_cast<int>(input.Take(4)));
            break;
        case 1:
            args.emplace_back(static_cast<unsigned>(input.Take(4)));
            break;
        case 2:
            args.emplace_back(static_cast<char>(input.Take(1)));
            break;
        case 3:
            args.emplace_back(static_cast<char16_t>(input.Take(2)));
            break;
        case 4:
            args.emplace_back(static_cast<long long>(input.Take(8)));
            break;
        case 5:
            args.emplace_back(static_cast<unsigned long long>(input.Take(8)));
            break;
        case 6:
        {
            // The bits are copied, not converted, so NaN, infinities and denormals occur as well.
            const uint64_t bits = input.Take(8);
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            args.emplace_back(value);
            break;
        }
        case 7:
            args.emplace_back(text);
            break;
        case 8:
            args.emplace_back(wide);
            break;
        default:
            args.emplace_back(static_cast<const void*>(&text));
            break;
        }
    }
    // Fills up with default arguments, since the call below reads eight whatever the input
    // supplied.
    args.resize(8);
    const std::string out =
        Tarn::Format(format.c_str(), args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7]);
    // Text without a conversion is copied as it is.
    if (format.find('%') == std::string::npos)
        Fuzz::Check(out == format);
    for (const Tarn::FormatArg& arg : args)
    {
        Tarn::FormatOne(format, arg);
        Tarn::AcceptedKinds(format);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto* end = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t first = end ? static_cast<size_t>(end - data) : size;
    CommandLine(std::string(reinterpret_cast<const char*>(data), first));
    if (!end)
        return 0;
    const uint8_t* rest = end + 1;
    const size_t restSize = size - first - 1;
    const auto* formatEnd = static_cast<const uint8_t*>(std::memchr(rest, 0, restSize));
    const size_t formatSize = formatEnd ? static_cast<size_t>(formatEnd - rest) : restSize;
    // Without a second NUL this equals restSize, so Bytes starts empty. With "%d", a NUL and five
    // more bytes, restSize is 8, formatSize 2 and argsAt 3, which leaves five bytes: one kind and
    // a four-byte value.
    const size_t argsAt = formatEnd ? formatSize + 1 : restSize;
    Formatter(std::string(reinterpret_cast<const char*>(rest), formatSize),
              Bytes(rest + argsAt, restSize - argsAt));
    return 0;
}
