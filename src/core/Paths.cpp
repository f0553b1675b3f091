// Path pieces over the platform's executable path and current directory.
#include "core/Paths.h"

#include "platform/system/System.h"

namespace Tarn
{

// Gives at least one piece and keeps empty ones: "a,,b" gives "a", "" and "b", an empty text gives
// one empty piece, and a separator at the end adds an empty last piece.
std::vector<std::string> SplitByChar(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    for (auto pos = text.find(separator); pos != std::string::npos; pos = text.find(separator, start))
    {
        pieces.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// separators is a set of characters, not a sequence. The last separator stays on the folder, so a
// file name can be appended directly, and folder plus FileNameOf gives the path again.
std::string FolderOf(const std::string& path, const std::string& separators)
{
    const auto pos = path.find_last_of(separators);
    return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

std::string FileNameOf(const std::string& path, const std::string& separators)
{
    const auto pos = path.find_last_of(separators);
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

// The extension comes without its dot. A text with no dot is returned whole, not as an empty
// string.
std::string ExtensionOf(const std::string& path)
{
    const auto pos = path.rfind('.');
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string StripFolderAndExtension(const std::string& path, const std::string& separators)
{
    // Only a dot inside the file name starts an extension: "D:\a.b\c" is "c", not "a".
    std::string name = FileNameOf(path, separators);
    // Only the last extension goes: "a.b.c" becomes "a.b".
    const auto dot = name.rfind('.');
    if (dot != std::string::npos)
    {
        name.erase(dot);
    }
    return name;
}

std::string ModulePath()
{
    return Platform::ExecutablePath();
}

std::string ModuleDirectory()
{
    // Splits at backslashes only, so it relies on ExecutablePath using them.
    return FolderOf(ModulePath(), "\\");
}

std::string ModuleFileName()
{
    return FileNameOf(ModulePath(), "\\");
}

std::string ModuleName()
{
    return StripFolderAndExtension(ModuleFileName(), "\\");
}

std::string CurrentDirectory()
{
    return Platform::GetCurrentDir();
}

bool SetCurrentDirectory(const std::string& path)
{
    return Platform::SetCurrentDir(path);
}

} // namespace Tarn
