// A failed start on Windows: a GUI program started from Explorer or the Start menu has no standard
// error anyone reads, so the reason also goes into a message box.
#include "platform/window/StartFailure.h"

#include "platform/win32/WideText.h"

#include <cstdio>
#include <cstdlib>
#include <windows.h>

namespace Platform
{
namespace
{

// Standard error that a console, a pipe or a file takes: someone reads it there.
bool StandardErrorIsRead()
{
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    return error != nullptr && error != INVALID_HANDLE_VALUE && GetFileType(error) != FILE_TYPE_UNKNOWN;
}

bool HeadlessAsked()
{
    const char* headless = std::getenv("TARN_HEADLESS");
    return headless && *headless && std::string(headless) != "0";
}

} // namespace

void ReportStartFailure(const std::string& program, const std::string& reason)
{
    std::fprintf(stderr, "%s: %s\n", program.c_str(), reason.c_str());
    std::fflush(stderr);
    if (StandardErrorIsRead() || HeadlessAsked())
    {
        return;
    }
    const std::wstring text = Detail::WideFromUtf8(program + " could not start:\n\n" + reason);
    MessageBoxW(nullptr, text.c_str(), Detail::WideFromUtf8(program).c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

} // namespace Platform
