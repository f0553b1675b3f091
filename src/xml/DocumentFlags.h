// The flag words of the XML document: document flags (file encodings, case, decoding) and the
// insertion flags of AddElement. The values are stored and compared by callers; keep them.
#pragma once

#include <cstdint>

namespace Tarn
{

enum DocumentFlags : uint32_t
{
    DOC_UTF16LE = 0x1,
    DOC_UTF8_BOM = 0x4,
    DOC_IGNORE_CASE = 0x8,
    DOC_READ_FILE = 0x10,
    DOC_WRITE_FILE = 0x20,
    DOC_APPEND_FILE = 0x40,
    DOC_UTF16BE = 0x80,
    DOC_TRIM_WHITESPACE = 0x100,
    DOC_COLLAPSE_WHITESPACE = 0x200,
    DOC_FILE_MODE = DOC_READ_FILE | DOC_WRITE_FILE,
};

// Flags of EncodeEntities.
enum EncodeFlags : uint32_t
{
    ENCODE_KEEP_REFERENCES = 0x8,
    ENCODE_ATTRIBUTE = 0x100,
};

// Insertion flags of XMLDocument::AddElement.
enum InsertFlags : uint32_t
{
    INSERT_CDATA = 0x1,
    INSERT_NO_LINE_BREAKS = 0x2,
    INSERT_SPACE_BEFORE_SLASH = 0x4,
    INSERT_KEEP_REFERENCES = 0x8,
    INSERT_NO_END_TAG = 0x10,
    INSERT_BEFORE = 0x2000,
    INSERT_AS_CHILD = 0x4000,
};

} // namespace Tarn
