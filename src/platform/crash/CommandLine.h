// The process's command line for a crash report, read by the host without allocation.
#pragma once

#include <cstddef>

namespace Platform
{

// Copies the arguments into `text` (UTF-8; separated by NULs or blanks, as the host keeps them)
// and returns their length, at most room - 1; 0 when they cannot be read. Not terminated.
size_t ReadCommandLine(char* text, size_t room);

} // namespace Platform
