// Where the game's files are: beside its executable, else in the install's share folder.
#include "game/GameFolder.h"

#include "platform/system/Files.h"

#include <filesystem>
#include <system_error>

namespace OV
{
namespace
{

// The tables are the first files the game opens: a folder without them is not the game's.
constexpr char kTablesFolder[] = "XML";
constexpr char kInstalledFolder[] = "olvane";

bool HoldsTables(const std::filesystem::path& folder)
{
    std::error_code error;
    return std::filesystem::is_directory(folder / kTablesFolder, error);
}

} // namespace

GameFolder FindGameFolder(const std::string& executableFolder)
{
    const std::filesystem::path own = Platform::OsFileSystemPath(executableFolder);
    if (HoldsTables(own))
    {
        return {executableFolder, false};
    }
    const std::filesystem::path shared = (own / ".." / "share" / kInstalledFolder).lexically_normal();
    if (HoldsTables(shared))
    {
        return {Platform::OsPathOf(shared), true};
    }
    return {executableFolder, false};
}

} // namespace OV
