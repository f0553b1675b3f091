// What a program takes from its host as it starts: its arguments as the OS form of text (UTF-8;
// the console's own code page would lose a Korean file name on Windows), and a console that shows
// the UTF-8 the tools print.
#pragma once

#include <string>
#include <vector>

namespace Platform
{

// The arguments after the program's name, in UTF-8. argc and argv are main's; the host may read
// its own, fuller record of the command line instead.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Makes an attached console show UTF-8 output; does nothing where terminals take UTF-8 already.
void UseUtf8Console();

} // namespace Platform
