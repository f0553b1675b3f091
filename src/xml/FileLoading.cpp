// Whole-file load and save of document text.
#include "xml/FileLoading.h"

#include "xml/DocumentFlags.h"
#include "xml/Encodings.h"
#include "xml/TextFile.h"

namespace Tarn
{

namespace
{

// Both functions build a TextFile from the caller's flags with the mode set for the job, open it,
// move the text and close it. After a successful open the file's flags go back to the caller
// without mode bits, so flags from a load can be passed to a save.
constexpr uint32_t FILE_MODE_BITS = DOC_READ_FILE | DOC_WRITE_FILE | DOC_APPEND_FILE;

} // namespace

bool LoadFile(std::string& text, uint32_t* flags, std::string* result, const std::string& path)
{
    TextFile file(((flags ? *flags : 0) & ~FILE_MODE_BITS) | DOC_READ_FILE);
    text.clear();
    const bool opened = file.Open(path);
    std::string report = file.Result();
    bool read = false;
    if (opened)
    {
        read = file.ReadText(text);
        file.Close();
        report += file.Result();
        if (flags)
        {
            *flags = file.Flags() & ~FILE_MODE_BITS;
        }
    }
    if (!read)
    {
        // Drops whatever a failed read left behind, so a false return comes with an empty text.
        text.clear();
    }
    if (result)
    {
        *result = report;
    }
    return read;
}

bool SaveFile(uint32_t* flags, const std::string& text, const std::string& path, std::string* result)
{
    // Unlike in LoadFile, a caller's append bit is let through.
    TextFile file(((flags ? *flags : 0) & ~DOC_READ_FILE) | DOC_WRITE_FILE);
    bool written = file.Open(path);
    if (written)
    {
        // A mark seen on opening takes precedence: the declaration is then not consulted.
        if (!file.SawMark() && !text.empty())
        {
            const std::string declared = FindDeclaredEncoding(text);
            file.SetEncoding(declared.empty() ? "UTF-8" : declared);
        }
        written = file.WriteText(text);
        // Close stands first in the test so that it runs even after a failed write.
        written = file.Close() && written;
        if (flags)
        {
            *flags = file.Flags() & ~FILE_MODE_BITS;
        }
    }
    if (result)
    {
        *result = file.Result();
    }
    return written;
}

} // namespace Tarn
