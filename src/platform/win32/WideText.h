// Inside the Win32 host only: the UTF-16 that Win32's wide calls take, from and to the layer's
// UTF-8 OS paths and texts, and Win32 errors as the errno values the portable API reports.
#pragma once

#include <string>
#include <string_view>

namespace Platform::Detail
{

// UTF-8 <-> UTF-16, for texts such as environment values (invalid input becomes U+FFFD).
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// An OS path (UTF-8, slashes) for a wide Win32 call: backslashes, and past MAX_PATH the full
// "\\?\" form that lifts the length limit.
std::wstring WidePath(const std::string& osPath);
// A path that a wide Win32 call gave, as an OS path (UTF-8, slashes, no "\\?\").
std::string OsPathFromWide(std::wstring_view wide);

// Sets errno from a Win32 error (GetLastError's when none is given).
void SetErrnoFromWin32(unsigned long error);
void SetErrnoFromLastError();

} // namespace Platform::Detail
