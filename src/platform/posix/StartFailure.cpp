// A failed start on POSIX: a program started from a desktop menu keeps its standard error in the
// session's log, where the line goes.
#include "platform/window/StartFailure.h"

#include <cstdio>

namespace Platform
{

void ReportStartFailure(const std::string& program, const std::string& reason)
{
    std::fprintf(stderr, "%s: %s\n", program.c_str(), reason.c_str());
}

} // namespace Platform
