// The file services that read the same on every host, over the few calls each host gives
// (HostFiles.h) and std::filesystem: listing by pattern, moves that keep an existing target, and
// the removal of a tree.
#include "platform/system/Files.h"

#include "platform/system/HostFiles.h"
#include "platform/system/System.h"

#include <cerrno>
#include <system_error>

namespace Platform
{
namespace fs = std::filesystem;

namespace
{

// Carries out file operations on paths that ToOsPath first converts to the host's form; names
// found on disk go back through FromOsPath. Small stat helpers answer whether something exists or
// is a folder, and the move, rename and delete functions consult them before acting.
// CreateFileBeside, FlushToDisk and ReplaceFile can be used in that order to write a new version
// of a file under a temporary name and then swap it in.
bool HasWildcard(const std::string& text)
{
    return text.find_first_of("*?") != std::string::npos;
}

bool Exists(const std::string& path)
{
    return Detail::OsPathExists(ToOsPath(path));
}

// A pattern without wildcards names one entry, listed when it exists.
std::vector<DirEntry> FindNamedEntry(const std::string& osPath, const std::string& name)
{
    std::string trimmed = osPath;
    while (trimmed.size() > 1 && trimmed.back() == '/')
    {
        trimmed.pop_back();
    }
    if (name.empty() || !Detail::OsPathExists(trimmed))
    {
        return {};
    }
    return {{FromOsPath(name), Detail::IsOsFolder(trimmed)}};
}

} // namespace

std::vector<DirEntry> FindEntries(const std::string& pattern)
{
    const std::string osPattern = ToOsPath(pattern);
    const size_t slash = osPattern.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : osPattern.substr(0, slash + 1);
    const std::string namePattern = slash == std::string::npos ? osPattern : osPattern.substr(slash + 1);
    if (!HasWildcard(namePattern))
    {
        return FindNamedEntry(osPattern, namePattern);
    }
    return Detail::ListMatchingEntries(folder, namePattern);
}

bool DeleteTree(const std::string& path)
{
    std::error_code error;
    const fs::path target = FileSystemPath(path);
    if (!fs::exists(fs::symlink_status(target, error)))
    {
        return false;
    }
    fs::remove_all(target, error);
    return !error;
}

bool MoveFile(const std::string& to, const std::string& from)
{
    if (Exists(to) || !Exists(from))
    {
        errno = Exists(to) ? EEXIST : ENOENT;
        return false;
    }
    return Detail::MoveToFreeName(to, from);
}

bool RenameFile(const std::string& to, const std::string& from)
{
    if (Exists(to))
    {
        errno = EEXIST;
        return false;
    }
    return Detail::RenameToFreeName(to, from);
}

} // namespace Platform
