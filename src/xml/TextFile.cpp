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

namespace Tarn
{

namespace
{

// Offsets in a document are 32-bit; larger files are refused.
constexpr int64_t MAX_FILE_SIZE = 0x7FFFFFFF;
constexpr uint32_t HEAD_SIZE = 1024;

bool IsByteCodePage(int codePage)
{
    return TextConverter::UnitSize(codePage) == 1 && codePage != 12000 && codePage != 12001;
}

int64_t SizeOf(std::FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long size = std::ftell(file);
    return std::fseek(file, 0, SEEK_SET) == 0 ? size : -1;
}

} // namespace

TextFile::TextFile(uint32_t flags) : flags_(flags)
{
}

TextFile::~TextFile()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

bool TextFile::FileError(int error)
{
    std::string message = Platform::ErrorText(error);
    message = message.substr(0, message.find_first_of("\r\n"));
    AddResultRecord(result_, "file_error", {{"msg", message}, {"n", int64_t{error}}});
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
        return FileError(Platform::LastErrorNumber());
    const bool opened = (flags_ & DOC_WRITE_FILE) ? OpenForWriting() : OpenForReading();
    if (opened && markSeen_)
        AddResultRecord(result_, "bom");
    return opened;
}

bool TextFile::OpenForReading()
{
    const int64_t size = SizeOf(file_);
    if (size < 0)
        return FileError(errno);
    if (size > MAX_FILE_SIZE)
        return FileError(EFBIG);
    fileSize_ = static_cast<uint32_t>(size);
    count_ = std::min(fileSize_, HEAD_SIZE);
    std::string head(count_, '\0');
    const size_t got = std::fread(head.data(), 1, count_, file_);
    if (std::ferror(file_))
        return FileError(errno);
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
    encoding_ = FindDeclaredEncoding(head);
    if (encoding_.empty() && !head.empty() && head[0] == '<')
        encoding_ = "UTF-8";
    return true;
}

bool TextFile::OpenForWriting()
{
    if (flags_ & DOC_APPEND_FILE)
    {
        const int64_t size = SizeOf(file_);
        if (size < 0)
            return FileError(errno);
        fileSize_ = static_cast<uint32_t>(std::min<int64_t>(size, MAX_FILE_SIZE));
    }
    uint32_t markLength = 0;
    for (const ByteOrderMark& mark : BomTable)
    {
        if (!(flags_ & mark.flag))
            continue;
        unitSize_ = mark.unitSize;
        encoding_ = mark.encoding;
        if (fileSize_ == 0)
        {
            if (std::fwrite(mark.bytes.data(), 1, mark.bytes.size(), file_) != mark.bytes.size())
                return FileError(errno);
            markSeen_ = true;
            markLength = static_cast<uint32_t>(mark.bytes.size());
        }
        break;
    }
    position_ = (flags_ & DOC_APPEND_FILE) ? fileSize_ + markLength : markLength;
    return true;
}

bool TextFile::RawRead(std::string& bytes, uint32_t& nulls)
{
    count_ = fileSize_ - position_;
    bytes.assign(count_, '\0');
    if (std::fseek(file_, static_cast<long>(position_), SEEK_SET) != 0)
        return FileError(errno);
    // The file may have shrunk since its size was taken: keep what is there.
    const size_t got = std::fread(bytes.data(), 1, count_, file_);
    if (std::ferror(file_))
        return FileError(errno);
    position_ += static_cast<uint32_t>(got);
    unitCount_ = static_cast<uint32_t>(got / unitSize_);
    bytes.resize(size_t{unitCount_} * unitSize_);

    // NUL units are removed and counted.
    size_t kept = 0;
    nulls = 0;
    for (size_t i = 0; i < bytes.size(); i += unitSize_)
    {
        const bool zero = std::all_of(bytes.begin() + i, bytes.begin() + i + unitSize_, [](char c) { return c == 0; });
        if (zero)
        {
            ++nulls;
            continue;
        }
        std::copy(bytes.begin() + i, bytes.begin() + i + unitSize_, bytes.begin() + kept);
        kept += unitSize_;
    }
    bytes.resize(kept);
    if (flags_ & DOC_UTF16BE)
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            std::swap(bytes[i], bytes[i + 1]);
    return true;
}

void TextFile::AddConversion(const char* keyword, size_t length, bool lost)
{
    AddResultRecord(result_, keyword, {{"encoding", ""}, {"length", static_cast<int64_t>(length)}});
    if (lost)
        AddResultRecord(result_, "conversion_loss");
}

bool TextFile::ReadText(std::string& text)
{
    result_.clear();
    if (position_ >= fileSize_)
    {
        AddResultRecord(result_, "read", {{"encoding", encoding_}, {"length", int64_t{0}}});
        return true;
    }
    std::string bytes;
    uint32_t nulls = 0;
    if (!RawRead(bytes, nulls))
        return false;

    auto addRead = [&] {
        AddResultRecord(result_, "read", {{"encoding", encoding_}, {"length", int64_t{unitCount_}}});
        if (nulls > 0)
            AddResultRecord(result_, "nulls_removed", {{"count", int64_t{nulls}}});
    };
    auto convertFrom = [&](const char* encoding) {
        TextConverter converter(encoding, bytes.data(), bytes.size() / unitSize_);
        const std::string& converted = converter.ConvertToBytes("");
        text += converted;
        AddConversion("converted_to", converted.size(), converter.CharactersLost());
    };

    if (Utf16())
    {
        addRead();
        if (flags_ & DOC_UTF16BE)
            AddResultRecord(result_, "endian_swap");
        convertFrom("UTF-16");
        return true;
    }
    const int codePage = EncodingToCodePage(encoding_);
    if (!encoding_.empty() && IsByteCodePage(codePage) && EncodingsDiffer(encoding_, ""))
    {
        addRead();
        convertFrom(encoding_.c_str());
        return true;
    }
    if (!encoding_.empty())
    {
        addRead();
        text += bytes;
        return true;
    }

    const Utf8Detection detection = DetectUtf8(bytes.data(), bytes.size());
    if (!detection.valid && !detection.cutAtEnd)
    {
        addRead();
        text += bytes;
        return true;
    }
    encoding_ = "UTF-8";
    addRead();
    if (detection.multiByteSequences > 0 && Platform::GetAnsiCodePage() != Platform::CP_UTF8_CODEPAGE)
        convertFrom("UTF-8");
    else
        text += bytes;
    AddResultRecord(result_, "utf8_detection");
    return true;
}

bool TextFile::WriteBytes(const std::string& bytes)
{
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        return FileError(errno);
    position_ += static_cast<uint32_t>(bytes.size());
    return true;
}

bool TextFile::WriteText(const std::string& text)
{
    if (text.empty())
    {
        AddResultRecord(result_, "write", {{"encoding", encoding_}, {"length", int64_t{0}}});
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
                std::swap(bytes[i], bytes[i + 1]);
            AddResultRecord(result_, "endian_swap");
        }
    }
    else if (IsByteCodePage(EncodingToCodePage(encoding_)) && EncodingsDiffer(encoding_, ""))
    {
        TextConverter converter("", text.data(), text.size());
        bytes = converter.ConvertToBytes(encoding_);
        AddConversion("converted_from", text.size(), converter.CharactersLost());
    }
    else
    {
        bytes = text;
    }
    if (!WriteBytes(bytes))
        return false;
    unitCount_ = static_cast<uint32_t>(bytes.size() / unitSize_);
    AddResultRecord(result_, "write", {{"encoding", encoding_}, {"length", int64_t{unitCount_}}});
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
            FileError(errno);
    }
    flags_ &= ~(DOC_READ_FILE | DOC_WRITE_FILE | DOC_APPEND_FILE);
    return closed;
}

} // namespace Tarn
