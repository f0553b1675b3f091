// What a program takes from its host as it starts: its arguments as the OS form of text (UTF-8;
// the console's own code page would lose a Korean file name on Windows), and standard streams that
// carry the tools' UTF-8 lines as they are.
#pragma once

#include <string>
#include <vector>

namespace Platform
{

// The arguments after the program's name, in UTF-8. argc and argv are main's; the host may read
// its own, fuller record of the command line instead.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Standard output and error take bytes as written (no "\r\n" for "\n"), and an attached console
// shows them as UTF-8; nothing to do where streams and terminals are like that already.
void PrepareStandardStreams();

} // namespace Platform
