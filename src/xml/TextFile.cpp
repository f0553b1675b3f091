// Whole-file reading and writing with byte-order marks and encoding conversion.
#include "xml/TextFile.h"

#include "platform/system/Files.h"
#include "platform/system/System.h"
#include "xml/DocumentFlags.h"
#include "xml/Encodings.h"
#include "xml/ResultReport.h"
#include "xml/TextConverter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace Tarn
{

namespace
{

// Offsets in a document are 32-bit; larger files are refused.
constexpr int64_t MAX_FILE_SIZE = 0x7FFFFFFF;
constexpr size_t READ_CHUNK = 64 * 1024;
constexpr uint32_t HEAD_SIZE = 1024;

bool IsByteCodePage(int codePage)
{
    return TextConverter::UnitSize(codePage) == 1 && codePage != 12000 && codePage != 12001;
}

// UTF-16 without a mark, told by its NUL bytes: the first two units are ASCII characters written
// in one byte order (a document starts with markup or blanks), and zero bytes fall mostly on the
// high byte of that order.
const ByteOrderMark* GuessUtf16(const std::string& head)
{
    if (head.size() < 4)
    {
        return nullptr;
    }
    size_t evenZeros = 0;
    size_t oddZeros = 0;
    for (size_t i = 0; i + 1 < head.size(); i += 2)
    {
        evenZeros += head[i] == 0;
        oddZeros += head[i + 1] == 0;
    }
    auto asciiUnit = [&head](size_t low, size_t high) { return head[low] != 0 && head[high] == 0; };
    if (asciiUnit(0, 1) && asciiUnit(2, 3) && oddZeros > evenZeros)
    {
        return &BomTable[1];
    }
    if (asciiUnit(1, 0) && asciiUnit(3, 2) && evenZeros > oddZeros)
    {
        return &BomTable[2];
    }
    return nullptr;
}

// Bytes that the first `units` units of the source take once converted to the ANSI code page.
size_t ConvertedLength(const char* encoding, const std::string& source, size_t units)
{
    TextConverter converter(encoding, source.data(), units);
    return converter.ConvertToBytes("").size();
}

// The unit where the first character lost in conversion starts. Every unit range that starts at
// a character boundary before it and ends at one no later than it converts without loss; a range
// that ends inside a character reports a loss, so a middle point is tried with the three units
// after it too (no character takes more than four units). Each step converts only from the last
// known boundary, and the steps halve the range: the whole search costs a few conversions' time.
size_t FirstLostUnit(const char* encoding, const std::string& source, size_t unitSize)
{
    const size_t units = source.size() / unitSize;
    auto clean = [&](size_t from, size_t to)
    {
        if (to > units)
        {
            return false;
        }
        TextConverter converter(encoding, source.data() + from * unitSize, to - from);
        converter.ConvertToBytes("");
        return !converter.CharactersLost();
    };
    size_t low = 0; // a boundary at or before the lost character
    size_t high = units;
    while (high - low > 8)
    {
        const size_t middle = low + (high - low) / 2;
        size_t next = middle;
        while (next < middle + 4 && !clean(low, next))
        {
            ++next;
        }
        if (next < middle + 4)
        {
            low = next;
        }
        else
        {
            high = middle + 3;
        }
    }
    size_t lost = low;
    for (size_t end = low + 1; end <= high; ++end)
    {
        if (clean(low, end))
        {
            lost = end;
        }
    }
    return lost;
}

int64_t SizeOf(std::FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
    {
        return -1;
    }
    const long size = std::ftell(file);
    return std::fseek(file, 0, SEEK_SET) == 0 ? size : -1;
}

// Where the first unit made only of zero bytes starts (the size when there is none).
size_t FirstNulUnit(const std::string& bytes, size_t unitSize)
{
    if (unitSize == 1)
    {
        // A search, not a copy: nothing here needs a terminator.
        // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
        const void* nul = std::memchr(bytes.data(), 0, bytes.size());
        return nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes.data()) : bytes.size();
    }
    for (size_t i = 0; i + unitSize <= bytes.size(); i += unitSize)
    {
        if (std::all_of(bytes.begin() + i, bytes.begin() + i + unitSize, [](char c) { return c == 0; }))
        {
            return i;
        }
    }
    return bytes.size();
}

} // namespace

TextFile::TextFile(uint32_t flags) : flags_(flags) {}

TextFile::~TextFile()
{
    if (file_ != nullptr)
    {
        std::fclose(file_);
    }
}

bool TextFile::FileError(int error)
{
    std::string message = Platform::ErrorText(error);
    message = message.substr(0, message.find_first_of("\r\n"));
    AddResultRecord(result_, ResultCode::FileError, {{"msg", message}, {"n", int64_t{error}}});
    return false;
}

bool TextFile::Utf16() const
{
    return (flags_ & (DOC_UTF16LE | DOC_UTF16BE)) != 0;
}

bool TextFile::Open(const std::string& path)
{
    result_.clear();
    const char* mode = (flags_ & DOC_APPEND_FILE) ? "ab" : (flags_ & DOC_WRITE_FILE) ? "wb" : "rb";
    file_ = Platform::OpenFile(path, mode);
    if (file_ == nullptr)
    {
        return FileError(Platform::LastErrorNumber());
    }
    const bool opened = (flags_ & DOC_WRITE_FILE) ? OpenForWriting() : OpenForReading();
    if (opened && markSeen_)
    {
        AddResultRecord(result_, ResultCode::Bom);
    }
    if (opened && utf16Guessed_)
    {
        AddResultRecord(result_, ResultCode::Utf16Detection);
    }
    return opened;
}

bool TextFile::OpenForReading()
{
    const int64_t size = SizeOf(file_);
    if (size < 0)
    {
        return FileError(errno);
    }
    if (size > MAX_FILE_SIZE)
    {
        return FileError(EFBIG);
    }
    fileSize_ = static_cast<uint32_t>(size);
    count_ = std::min(fileSize_, HEAD_SIZE);
    std::string head(count_, '\0');
    const size_t got = std::fread(head.data(), 1, count_, file_);
    if (std::ferror(file_))
    {
        return FileError(errno);
    }
    head.resize(got);

    flags_ &= ~(DOC_UTF16LE | DOC_UTF8_BOM | DOC_UTF16BE);
    for (const ByteOrderMark& mark : BomTable)
    {
        if (head.starts_with(mark.bytes))
        {
            flags_ |= mark.flag;
            unitSize_ = mark.unitSize;
            encoding_ = mark.encoding;
            position_ = static_cast<uint32_t>(mark.bytes.size());
            markSeen_ = true;
            return true;
        }
    }
    if (const ByteOrderMark* guessed = GuessUtf16(head))
    {
        flags_ |= guessed->flag;
        unitSize_ = guessed->unitSize;
        encoding_ = guessed->encoding;
        utf16Guessed_ = true;
        return true;
    }
    encoding_ = FindDeclaredEncoding(head);
    if (encoding_.empty() && !head.empty() && head[0] == '<')
    {
        encoding_ = "UTF-8";
    }
    return true;
}

bool TextFile::OpenForWriting()
{
    if (flags_ & DOC_APPEND_FILE)
    {
        const int64_t size = SizeOf(file_);
        if (size < 0)
        {
            return FileError(errno);
        }
        fileSize_ = static_cast<uint32_t>(std::min<int64_t>(size, MAX_FILE_SIZE));
    }
    uint32_t markLength = 0;
    for (const ByteOrderMark& mark : BomTable)
    {
        if (!(flags_ & mark.flag))
        {
            continue;
        }
        unitSize_ = mark.unitSize;
        encoding_ = mark.encoding;
        if (fileSize_ == 0)
        {
            if (std::fwrite(mark.bytes.data(), 1, mark.bytes.size(), file_) != mark.bytes.size())
            {
                return FileError(errno);
            }
            markSeen_ = true;
            markLength = static_cast<uint32_t>(mark.bytes.size());
        }
        break;
    }
    position_ = (flags_ & DOC_APPEND_FILE) ? fileSize_ + markLength : markLength;
    return true;
}

bool TextFile::RawRead(std::string& bytes, uint32_t& nulls, size_t& firstNul)
{
    count_ = fileSize_ - position_;
    if (std::fseek(file_, static_cast<long>(position_), SEEK_SET) != 0)
    {
        return FileError(errno);
    }
    // Read through a small buffer rather than into a zero-filled string: a large file is then
    // written to memory once, not twice. The file may have shrunk since its size was taken: keep
    // what is there.
    bytes.clear();
    bytes.reserve(count_);
    Platform::PrepareForWriting(bytes.data(), count_);
    // On the heap: a game thread's stack may be smaller than the buffer.
    const std::unique_ptr<char[]> chunk(new char[READ_CHUNK]);
    while (bytes.size() < count_)
    {
        const size_t got = std::fread(chunk.get(), 1, std::min(READ_CHUNK, count_ - bytes.size()), file_);
        bytes.append(chunk.get(), got);
        if (got == 0)
        {
            break;
        }
    }
    if (std::ferror(file_))
    {
        return FileError(errno);
    }
    const size_t got = bytes.size();
    position_ += static_cast<uint32_t>(got);
    unitCount_ = static_cast<uint32_t>(got / unitSize_);
    bytes.resize(size_t{unitCount_} * unitSize_);

    // NUL units are removed and counted; the units before the first NUL stay where they are.
    nulls = 0;
    size_t kept = FirstNulUnit(bytes, unitSize_);
    for (size_t i = kept; i < bytes.size(); i += unitSize_)
    {
        const bool zero =
            std::all_of(bytes.begin() + i, bytes.begin() + i + unitSize_, [](char c) { return c == 0; });
        if (zero)
        {
            if (nulls++ == 0)
            {
                firstNul = kept / unitSize_;
            }
            continue;
        }
        std::copy(bytes.begin() + i, bytes.begin() + i + unitSize_, bytes.begin() + kept);
        kept += unitSize_;
    }
    bytes.resize(kept);
    if (flags_ & DOC_UTF16BE)
    {
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        {
            std::swap(bytes[i], bytes[i + 1]);
        }
    }
    return true;
}

void TextFile::AddConversion(ResultCode code, size_t length, bool lost)
{
    AddResultRecord(result_, code, {{"encoding", ""}, {"length", static_cast<int64_t>(length)}});
    if (lost)
    {
        AddResultRecord(result_, ResultCode::ConversionLoss);
    }
}

// A large file can need more memory than the machine gives: its load fails, with the reason in
// the result, rather than the program.
bool TextFile::ReadText(std::string& text)
{
    result_.clear();
    try
    {
        return ReadAndConvert(text);
    }
    catch (const std::bad_alloc&)
    {
        result_.clear();
        return FileError(ENOMEM);
    }
}

bool TextFile::ReadAndConvert(std::string& text)
{
    if (position_ >= fileSize_)
    {
        AddResultRecord(result_, ResultCode::Read, {{"encoding", encoding_}, {"length", int64_t{0}}});
        return true;
    }
    std::string bytes;
    uint32_t nulls = 0;
    size_t firstNul = 0;
    if (!RawRead(bytes, nulls, firstNul))
    {
        return false;
    }
    // Offsets of the records are places in the loaded text.
    const size_t base = text.size();

    // from: the encoding the bytes are converted from, or null when they are kept as they are.
    auto addRead = [&](const char* from)
    {
        AddResultRecord(result_, ResultCode::Read,
                        {{"encoding", encoding_}, {"length", int64_t{unitCount_}}});
        if (nulls > 0)
        {
            const size_t offset = base + (from ? ConvertedLength(from, bytes, firstNul) : firstNul);
            AddResultRecord(result_, ResultCode::NullsRemoved,
                            {{"count", int64_t{nulls}}, {"offset", static_cast<int64_t>(offset)}});
        }
    };
    // The part is taken whole when the text is still empty (no copy of a large file), else added.
    auto append = [&](std::string&& part)
    {
        const size_t length = part.size();
        if (text.empty())
        {
            text = std::move(part);
        }
        else
        {
            text += part;
        }
        AddResultRecord(result_, ResultCode::ConvertedTo,
                        {{"encoding", ""}, {"length", static_cast<int64_t>(length)}});
    };
    auto convertFrom = [&](const char* from)
    {
        if (TextConverter::KeepsBytes(from, ""))
        {
            // Read with the ANSI code page itself: the bytes are the text, nothing is lost.
            append(std::move(bytes));
            return;
        }
        TextConverter converter(from, bytes.data(), bytes.size() / unitSize_);
        append(converter.TakeBytes(""));
        if (converter.CharactersLost())
        {
            const size_t offset = base + ConvertedLength(from, bytes, FirstLostUnit(from, bytes, unitSize_));
            AddResultRecord(result_, ResultCode::ConversionLoss, {{"offset", static_cast<int64_t>(offset)}});
        }
    };

    if (Utf16())
    {
        addRead("UTF-16");
        if (flags_ & DOC_UTF16BE)
        {
            AddResultRecord(result_, ResultCode::EndianSwap);
        }
        convertFrom("UTF-16");
        return true;
    }
    const int codePage = EncodingToCodePage(encoding_);
    if (!encoding_.empty() && IsByteCodePage(codePage) && EncodingsDiffer(encoding_, ""))
    {
        const std::string from = encoding_;
        addRead(from.c_str());
        convertFrom(from.c_str());
        return true;
    }
    if (!encoding_.empty())
    {
        addRead(nullptr);
        text += bytes;
        return true;
    }

    const Utf8Detection detection = DetectUtf8(bytes.data(), bytes.size());
    if (!detection.valid && !detection.cutAtEnd)
    {
        addRead(nullptr);
        text += bytes;
        return true;
    }
    encoding_ = "UTF-8";
    const bool convert =
        detection.multiByteSequences > 0 && Platform::GetAnsiCodePage() != Platform::CP_UTF8_CODEPAGE;
    addRead(convert ? "UTF-8" : nullptr);
    if (convert)
    {
        convertFrom("UTF-8");
    }
    else
    {
        text += bytes;
    }
    AddResultRecord(result_, ResultCode::Utf8Detection);
    return true;
}

bool TextFile::WriteBytes(const std::string& bytes)
{
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    {
        return FileError(errno);
    }
    position_ += static_cast<uint32_t>(bytes.size());
    return true;
}

bool TextFile::WriteText(const std::string& text)
{
    if (text.empty())
    {
        AddResultRecord(result_, ResultCode::Write, {{"encoding", encoding_}, {"length", int64_t{0}}});
        return true;
    }
    std::string bytes;
    if (Utf16())
    {
        TextConverter converter("", text.data(), text.size());
        bytes = converter.ConvertToBytes("UTF-16");
        if (flags_ & DOC_UTF16BE)
        {
            for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            {
                std::swap(bytes[i], bytes[i + 1]);
            }
            AddResultRecord(result_, ResultCode::EndianSwap);
        }
    }
    else if (IsByteCodePage(EncodingToCodePage(encoding_)) && EncodingsDiffer(encoding_, ""))
    {
        TextConverter converter("", text.data(), text.size());
        bytes = converter.ConvertToBytes(encoding_);
        AddConversion(ResultCode::ConvertedFrom, text.size(), converter.CharactersLost());
    }
    else
    {
        bytes = text;
    }
    if (!WriteBytes(bytes))
    {
        return false;
    }
    unitCount_ = static_cast<uint32_t>(bytes.size() / unitSize_);
    AddResultRecord(result_, ResultCode::Write, {{"encoding", encoding_}, {"length", int64_t{unitCount_}}});
    return true;
}

bool TextFile::Close()
{
    bool closed = true;
    if (file_ != nullptr)
    {
        closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (!closed)
        {
            FileError(errno);
        }
    }
    flags_ &= ~(DOC_READ_FILE | DOC_WRITE_FILE | DOC_APPEND_FILE);
    return closed;
}

} // namespace Tarn
