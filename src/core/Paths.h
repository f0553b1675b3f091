// Path pieces: splitting paths into folder, name and extension, the executable's own path and
// the process's current directory. Paths are ANSI strings with backslash separators.
#pragma once

#include <string>
#include <vector>

namespace Tarn
{

// The pieces between separators, empty pieces kept: n separators give n + 1 pieces.
std::vector<std::string> SplitByChar(const std::string& text, char separator);

// The path up to and including its last separator from the set; empty when there is none.
std::string FolderOf(const std::string& path, const std::string& separators);
// The path after its last separator from the set; the whole path when there is none.
std::string FileNameOf(const std::string& path, const std::string& separators);
// The text after the last dot; the whole text when there is no dot.
std::string ExtensionOf(const std::string& path);
// The file name without folder and without extension.
std::string StripFolderAndExtension(const std::string& path, const std::string& separators);

std::string ModulePath();      // the executable's full path
std::string ModuleDirectory(); // its folder, with the trailing backslash
std::string ModuleFileName();  // its file name
std::string ModuleName();      // its file name without extension

// The process's current folder (ANSI, backslashes), which the game's relative paths start from.
std::string CurrentDirectory();
bool SetCurrentDirectory(const std::string& path);

} // namespace Tarn
