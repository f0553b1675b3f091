// What the report file does the same on every host: a fresh start at each creation, and printing
// through the signal-safe formatter into the one text buffer; the hosts open, write and close.
#include "platform/crash/ReportFile.h"

#include "platform/crash/SafeFormat.h"

#include <algorithm>
#include <cstdarg>

namespace Platform
{

ReportFile::~ReportFile()
{
    Close();
}

int ReportFile::Create(const char* path)
{
    Close();
    error_ = 0;
    return OpenNew(path);
}

int ReportFile::CreateOsPath(const char* osPath)
{
    Close();
    error_ = 0;
    return OpenNewOsPath(osPath);
}

void ReportFile::Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = SafeFormatV(text_, sizeof text_, format, args);
    va_end(args);
    if (length > 0)
    {
        // The formatter returns the length the whole text would have had. A text of 9000
        // characters is cut to the 8191 that the buffer holds.
        Write(text_, std::min(static_cast<size_t>(length), sizeof text_ - 1));
    }
}

} // namespace Platform
