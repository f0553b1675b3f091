// A crash report file written without allocation: open and write with one fixed text buffer and
// the signal-safe formatter, so that it can be written from a signal handler.
#pragma once

#include "platform/Compiler.h"

#include <cstddef>

namespace Platform
{

class ReportFile
{
public:
    static constexpr size_t TEXT_BUFFER = 8192; // one printed piece holds at most 8,191 characters

    ReportFile() = default;
    ~ReportFile();
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    // Creates the file (an ANSI path with backslashes), never replacing an existing one.
    // Returns 0 or the error number (EEXIST when the name is taken).
    int Create(const char* path);
    // The same with a path already in the OS form (UTF-8, slashes): no conversion, no allocation.
    int CreateOsPath(const char* osPath);
    // Appends text; a failure is remembered and reported by Close.
    void Print(const char* format, ...) TARN_PRINTF(2, 3);
    void Write(const char* text, size_t size);
    // Returns 0, or the error number of the first failed write or of the close itself.
    int Close();
    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }

private:
    // Host: opens the new file as Create and CreateOsPath promise, into fd_; 0 or the error number.
    int OpenNew(const char* path);
    int OpenNewOsPath(const char* osPath);

    int fd_ = -1;
    int error_ = 0;
    char text_[TEXT_BUFFER];
};

} // namespace Platform
