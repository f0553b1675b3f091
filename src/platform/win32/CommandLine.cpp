// The command line as the process was given it, in UTF-8.
#include "platform/crash/CommandLine.h"

#include <windows.h>

namespace Platform
{

size_t ReadCommandLine(char* text, size_t room)
{
    if (room < 2)
    {
        return 0;
    }
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, ::GetCommandLineW(), -1, text,
                                            static_cast<int>(room - 1), nullptr, nullptr);
    // The count includes the terminator; a line too long for the room is cut at the room.
    return bytes > 0 ? static_cast<size_t>(bytes - 1) : 0;
}

} // namespace Platform
