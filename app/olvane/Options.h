// olvane's own command line: the switches of the program (a table, so that one more is one row),
// apart from the /key switches that go on to the game's command-line info.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct OlvaneOptions
{
    bool help = false;
    bool version = false;
    std::optional<std::string> recordFile;  // as given
    std::optional<bool> fullScreen;         // --fullscreen or --windowed, the last one given
    bool watch = false;                     // reload the game's files when they are saved
    std::optional<std::string> checkFolder; // --check: the folder, empty for the game's own
    // What is not a switch of the program: /key switches and plain words, for the game.
    std::vector<std::string> gameArguments;
};

// Exit status of a command line the program cannot read.
constexpr int kBadCommandLine = 2;

// The options of the arguments (without the program name); nothing, with the reason on one line,
// for an unknown switch or a switch missing its value.
std::optional<OlvaneOptions> ReadOlvaneOptions(const std::vector<std::string>& arguments,
                                               std::string& reason);

// The --help text: usage, every switch of the table, and the environment the program reads.
std::string OlvaneHelp();
// The --version line.
std::string OlvaneVersion();
