// The writer.
#include "xml/XMLWriter.h"

#include "core/Log.h"
#include "platform/system/Files.h"
#include "platform/system/System.h"

#include <string_view>

namespace Tarn
{
namespace
{

// Output gathers in the in-memory document, and the disk file receives nothing until Close writes
// the declaration and the text in one pass. A non-null file_ marks the writer as open, and each
// way through WriteAndReplace empties it, so the destructor's Close does nothing after an explicit
// one.
constexpr std::string_view DECLARATION = "<?xml version=\"1.0\" encoding=\"euc-kr\"?>\n";

// A short count means failure; empty input passes, since 0 equals 0.
bool WriteAll(std::FILE* file, std::string_view bytes)
{
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

} // namespace

XMLWriter::~XMLWriter()
{
    Close();
}

bool XMLWriter::Open(const std::string& path, const std::string& root)
{
    file_.reset(Platform::CreateFileBeside(path, tempPath_));
    if (!file_)
    {
        // Taken before logging, which could overwrite the error number.
        const int error = Platform::LastErrorNumber();
        LogError("%s Failed. File[%s]", "Tarn::XMLWriter::Open", path.c_str());
        LogError("%s Cannot create [%s]: %s", "Tarn::XMLWriter::Open", tempPath_.c_str(),
                 Platform::ErrorText(error).c_str());
        return false;
    }
    path_ = path;
    return document_.AddElement(root.c_str()) && document_.EnterElement();
}

bool XMLWriter::AddElem(const std::string& name)
{
    return document_.LeaveElement() && document_.AddElement(name.c_str(), nullptr, INSERT_AS_CHILD) &&
           document_.EnterElement();
}

bool XMLWriter::Out()
{
    return document_.LeaveElement();
}

bool XMLWriter::Close()
{
    if (!file_)
    {
        return false;
    }
    Out();
    const bool replaced = WriteAndReplace();
    if (!replaced)
    {
        // The handle is already closed on each failing path, so only the leftover temporary file
        // remains to remove.
        Platform::DeleteFile(tempPath_);
    }
    return replaced;
}

bool XMLWriter::WriteAndReplace()
{
    std::FILE* file = file_.get();
    if (!WriteAll(file, DECLARATION) || !WriteAll(file, document_.GetText()) || !Platform::FlushToDisk(file))
    {
        // Saved first, because closing the file may change the error number.
        const int error = Platform::LastErrorNumber();
        file_.reset();
        return CloseFailed("Writing", error);
    }
    // Buffered data can still fail to write here, and FileCloser would drop that result; release()
    // also prevents a second close.
    if (std::fclose(file_.release()) != 0)
    {
        return CloseFailed("Closing", Platform::LastErrorNumber());
    }
    if (!Platform::ReplaceFile(path_, tempPath_))
    {
        return CloseFailed("Renaming", Platform::LastErrorNumber());
    }
    return true;
}

// Returns false in every case, so callers can return its result directly.
bool XMLWriter::CloseFailed(const std::string& step, int error)
{
    LogError("%s Failed. File[%s]", "Tarn::XMLWriter::Close", path_.c_str());
    LogError("%s %s [%s] failed: %s; the file is left as it was.", "Tarn::XMLWriter::Close", step.c_str(),
             tempPath_.c_str(), Platform::ErrorText(error).c_str());
    return false;
}

} // namespace Tarn
