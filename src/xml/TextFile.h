// A short-lived file object for one load or save of a document: opens the file, reads or writes
// its byte-order mark, works out the encoding, and reads or writes the whole text converted from
// or to the ANSI code page, writing what it did as result records.
#pragma once

#include "xml/ResultReport.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace Tarn
{

class TextFile
{
public:
    // flags: the document flags plus 0x10 (read), 0x20 (write) or 0x20 | 0x40 (append).
    explicit TextFile(uint32_t flags);
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    bool Open(const std::string& path);
    // Reads the rest of the file after the mark, converted to the ANSI code page, onto text. False,
    // with a file error (ENOMEM) in the result, when memory runs out.
    bool ReadText(std::string& text);
    bool WriteText(const std::string& text);
    bool Close();

    uint32_t Flags() const { return flags_; }
    const std::string& Result() const { return result_; }
    void ClearResult() { result_.clear(); }
    const std::string& Encoding() const { return encoding_; }
    void SetEncoding(const std::string& encoding) { encoding_ = encoding; }
    // A mark was read, or written by this open.
    bool SawMark() const { return markSeen_; }

private:
    bool OpenForReading();
    bool OpenForWriting();
    bool FileError(int error);
    // Reads the rest of the file and removes NUL units; firstNul: the unit (after removal) where
    // the first one was.
    bool RawRead(std::string& bytes, uint32_t& nulls, size_t& firstNul);
    bool ReadAndConvert(std::string& text);
    bool WriteBytes(const std::string& bytes);
    void AddConversion(ResultCode code, size_t length, bool lost);
    bool Utf16() const;

    std::FILE* file_ = nullptr;
    uint32_t flags_;
    uint32_t count_ = 0;
    uint32_t fileSize_ = 0;
    uint32_t position_ = 0;
    uint32_t unitSize_ = 1;
    uint32_t unitCount_ = 0;
    bool markSeen_ = false;
    bool utf16Guessed_ = false; // UTF-16 without a mark, told by its NUL bytes
    std::string result_;
    std::string encoding_;
};

} // namespace Tarn
