// Why a program could not start, told where its player looks: standard error always, and, where
// a program started from the desktop has no terminal to show that (Windows), a message box too.
#pragma once

#include <string>

namespace Platform
{

// `program` names the program ("olvane"); `reason` is one line in UTF-8. The box appears only when
// standard error goes nowhere a person reads and no headless run was asked for (TARN_HEADLESS).
void ReportStartFailure(const std::string& program, const std::string& reason);

} // namespace Platform
