// A POSIX program's arguments are the bytes the OS passed: UTF-8 on the hosts Tarn runs on.
#include "platform/system/ProgramStart.h"

namespace Platform
{

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void PrepareStandardStreams() {}

} // namespace Platform
