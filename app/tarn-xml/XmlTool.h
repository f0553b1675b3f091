// The tarn-xml commands: check (well-formedness with positions), report (raw result records)
// and dump (the element tree in UTF-8).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace TarnXml
{

constexpr int EXIT_OK = 0;
constexpr int EXIT_NOT_WELL_FORMED = 1;
constexpr int EXIT_USAGE = 2;

// Runs the command line (without the program name); returns the exit code.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace TarnXml
