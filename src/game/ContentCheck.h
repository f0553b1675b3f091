// The check of a game's files before it runs: loads the tables, pictures, sprite and animation
// files and the font the way the game does, without a window, and lists every problem found with
// its file, line and column.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace OV
{

struct ContentProblem
{
    std::string path;  // as the game names it, with "/" between folders: "XML/Class.XML"
    std::string place; // "line:column" in the file; "1:1" for a problem of the whole file
    bool error = true; // else a warning: the game runs as the maker meant, or close to it
    std::string text;  // UTF-8
};

struct ContentReport
{
    std::vector<ContentProblem> problems; // file by file, in the order checked
    size_t files = 0;                     // the files read
};

// Checks the game's files below the current folder.
ContentReport CheckContent();

// "<folderPrefix>path:line:column: error|warning: text".
std::string FormatProblem(const ContentProblem& problem, const std::string& folderPrefix);
// One line: the files read and the errors and warnings found, or that none were.
std::string Summary(const ContentReport& report, const std::string& folder);

// Exit statuses of a check run.
constexpr int CHECK_CLEAN = 0;
constexpr int CHECK_PROBLEMS = 1;
constexpr int CHECK_USAGE = 2;

// Enters folder (an OS path; empty: stay in the current folder, the game's own), checks it and
// prints one line per problem and the summary to out. CHECK_USAGE, with the reason on err, when
// the folder cannot be entered.
int RunContentCheck(const std::string& folder, std::ostream& out, std::ostream& err);

} // namespace OV
