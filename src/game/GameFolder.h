// Where the game's files are: beside its executable (a build's runtime folder), else in the share
// folder of the prefix it was installed into (bin/olvane and share/olvane/).
#pragma once

#include <string>

namespace OV
{

struct GameFolder
{
    std::string path;       // as the OS names it
    bool installed = false; // the share folder of an install: the user's files go elsewhere
};

// The folder of the game's files for an executable in `executableFolder` (an OS path): that folder
// when it holds the game's tables, else <executableFolder>/../share/olvane when that does, else the
// executable's folder (where the game then names what it misses).
GameFolder FindGameFolder(const std::string& executableFolder);

} // namespace OV
