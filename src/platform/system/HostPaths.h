// Inside the platform layer only: what each host gives the portable path code (Paths.cpp). OS
// paths are UTF-8 with slashes; a failure leaves errno set.
#pragma once

#include <string>

namespace Platform::Detail
{

// The executable's full path as the OS names it; empty (errno set) when it cannot be read.
std::string ExecutableOsPath();
// Makes the folder the current directory; false with errno set.
bool EnterOsFolder(const std::string& osPath);
// The current directory as the OS names it; false with errno set when it cannot be read.
bool ReadCurrentOsDir(std::string& osPath);

} // namespace Platform::Detail
