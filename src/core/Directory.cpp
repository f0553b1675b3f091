// Folder services over the platform's file-system calls.
#include "core/Directory.h"

#include "core/Log.h"
#include "core/Paths.h"
#include "platform/system/Files.h"
#include "platform/system/System.h"

#include <cerrno>
#include <optional>

namespace Tarn::Directory
{

namespace
{

constexpr int kCanonicalizeMessageNumber = 113;
constexpr int kCreateMessageNumber = 148;

bool HasWildcard(const std::string& path)
{
    const std::string name = FileNameOf(path, "\\");
    return name.find_first_of("*?") != std::string::npos;
}

// Whether the first entry found for the path is a folder; nullopt when nothing is found.
std::optional<bool> FirstEntryIsFolder(const std::string& path)
{
    if (path.empty())
    {
        return std::nullopt;
    }
    if (HasWildcard(path))
    {
        const auto entries = Platform::FindEntries(path);
        if (entries.empty())
        {
            return std::nullopt;
        }
        return entries.front().isDirectory;
    }
    Platform::FileStatus status;
    if (!Platform::GetFileStatus(path, status))
    {
        return std::nullopt;
    }
    return status.isDirectory;
}

bool LogCreateFailure(int error, const std::string& path)
{
    LogError("%s %d [%d] Path[%s]", "Tarn::Directory::CreateDirectoryA", kCreateMessageNumber, error,
             path.c_str());
    return false;
}

bool LogCanonicalizeFailure(int error)
{
    LogError("%s %d [%d]", "Tarn::Directory::PathCanonicalizeA", kCanonicalizeMessageNumber, error);
    return false;
}

// A relative path with "." and ".." resolved against the current folder: absolute when the folder
// has an exact ANSI name; still relative, for the OS to resolve, when it has none (a name from
// outside the code page); nothing when the folder cannot be read, since resolving against an
// unknown folder would name some other place (the root's, for one).
std::optional<std::string> AgainstCurrentFolder(const std::string& relative)
{
    std::string current;
    switch (Platform::ReadCurrentDir(current))
    {
    case Platform::CurrentDirState::Named:
        return Platform::CanonicalizePath(current + "\\" + relative);
    case Platform::CurrentDirState::Unnamed:
    {
        const std::string canonical = Platform::CanonicalizePath(relative);
        return canonical.empty() ? std::string(".") : canonical;
    }
    case Platform::CurrentDirState::Unreadable:
        break;
    }
    return std::nullopt;
}

// Any path with "." and ".." resolved, slashes counted as separators too, as they are for the OS.
std::optional<std::string> Resolved(const std::string& path)
{
    std::string normalised = path;
    for (size_t i = 0; i < normalised.size(); ++i)
    {
        if (Platform::IsLeadByte(static_cast<unsigned char>(normalised[i])))
        {
            ++i;
        }
        else if (normalised[i] == '/')
        {
            normalised[i] = '\\';
        }
    }
    if (Platform::PathRootLength(normalised) > 0)
    {
        return Platform::CanonicalizePath(normalised);
    }
    return AgainstCurrentFolder(normalised);
}

} // namespace

std::string PathCanonicalizeA(const std::string& path)
{
    if (path.empty() || path.front() != '.')
    {
        return path;
    }
    const std::optional<std::string> canonical = AgainstCurrentFolder(path);
    if (!canonical)
    {
        LogCanonicalizeFailure(Platform::LastErrorNumber());
        return {};
    }
    return *canonical;
}

bool CreateDirectoryA(const std::string& path)
{
    if (path.empty())
    {
        return LogCreateFailure(ENOENT, path);
    }
    const std::string full = PathCanonicalizeA(path);
    if (full.empty())
    {
        return false;
    }

    std::string accumulated;
    bool first = true;
    for (const std::string& component : SplitByChar(full, '\\'))
    {
        accumulated = first ? component : accumulated + "\\" + component;
        first = false;
        if (accumulated.empty())
        { // the root of an absolute path
            continue;
        }
        const int result = Platform::MakeDirectory(accumulated);
        if (result != 0 && result != Platform::ERROR_ALREADY_EXISTS_CODE)
        {
            return LogCreateFailure(result, path);
        }
    }
    // An existing file of that name also reports "already exists"; it is not the folder asked for.
    if (!Exists(full))
    {
        return LogCreateFailure(Platform::ERROR_ALREADY_EXISTS_CODE, path);
    }
    return true;
}

bool Exists(const std::string& path)
{
    return FirstEntryIsFolder(path).value_or(false);
}

bool FileExists(const std::string& path)
{
    const auto isFolder = FirstEntryIsFolder(path);
    return isFolder.has_value() && !*isFolder;
}

bool IsRoot(const std::string& path)
{
    if (path.empty())
    {
        return false;
    }
    const std::optional<std::string> resolved = Resolved(path);
    const bool textualRoot =
        resolved && !resolved->empty() && Platform::PathRootLength(*resolved) == resolved->size();
    return textualRoot || Platform::IsFileSystemRoot(path);
}

bool Delete(const std::string& path)
{
    if (path.empty() || IsRoot(path))
    {
        LogError("%s Refused. Path[%s]", "Tarn::Directory::Delete", path.c_str());
        return false;
    }
    // The folder checked above is the one deleted: no ".." left for the OS to resolve through links.
    const std::optional<std::string> full = Resolved(path);
    if (!full)
    {
        return LogCanonicalizeFailure(Platform::LastErrorNumber());
    }
    return Platform::DeleteTree(*full);
}

} // namespace Tarn::Directory
