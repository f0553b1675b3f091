// tarn-check: entry point. Checks the game's folder (or the one named) and prints each problem as
// path:line:column: error|warning: text, then a summary.
#include "core/TarnVersion.h"
#include "game/ContentCheck.h"
#include "game/Entry.h"
#include "log/Logger.h"
#include "platform/system/ProgramStart.h"

#include <iostream>
#include <string>
#include <vector>

namespace
{

constexpr const char* USAGE = R"(usage: tarn-check [FOLDER]

Loads the game's files in FOLDER (default: the folder of this program, the game's own) the way the
game does, without opening a window, and prints every problem found as

  path:line:column: error|warning: text

then one summary line. It checks that every table loads and that its rows hold whole numbers,
non-negative stats, ranges with the minimum not above the maximum and one row per Index, with
the rows other tables need; that every picture, sprite and animation file reads, with textures
that exist, frames inside them and key frames in order; that the font has a glyph for every
character of every text the game draws; and that each file's declared encoding matches its bytes
and loses no characters.

options:
  --help      this text
  --version   the version

exit status: 0 when no problem was found, 1 when one was, 2 on wrong usage (or a FOLDER that
cannot be entered).
)";

} // namespace

int main(int argc, char** argv)
{
    Platform::PrepareStandardStreams();
    const std::vector<std::string> args = Platform::ProgramArguments(argc, argv);
    std::string folder;
    for (const std::string& arg : args)
    {
        if (arg == "--help" || arg == "-h")
        {
            std::cout << USAGE;
            return OV::CHECK_CLEAN;
        }
        if (arg == "--version")
        {
            std::cout << "tarn-check " << TARN_VERSION_STRING << "\n";
            return OV::CHECK_CLEAN;
        }
        if (arg.starts_with("-") || !folder.empty())
        {
            std::cerr << USAGE;
            return OV::CHECK_USAGE;
        }
        folder = arg;
    }
    // Run from any folder: the logs go to the user's state folder, not the checked one, where
    // the game's own logs go.
    Tarn::TarnLogger::SetGameName("olvane");
    Tarn::TarnLogger::UseUserStateFolderOnly();
    if (folder.empty())
    {
        if (const std::string problem = EnterGameFolder(); !problem.empty())
        {
            std::cerr << "tarn-check: " << problem << "\n";
            return OV::CHECK_USAGE;
        }
    }
    return OV::RunContentCheck(folder, std::cout, std::cerr);
}
