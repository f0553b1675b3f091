// File-system services over the host. Every path is ANSI with backslashes (see System.h);
// errors come back as errno values, with the Win32 numbers the callers compare kept where noted.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{

constexpr int ERROR_ALREADY_EXISTS_CODE = 183; // what MakeDirectory reports for an existing entry

// Size and times of a file as the file system reports them.
struct FileStatus
{
    int64_t size = 0;
    int64_t createTime = 0; // calendar seconds (the status change time where no birth time exists)
    int64_t modifyTime = 0;
    int64_t accessTime = 0;
    bool isDirectory = false;
};

// One entry of a folder listing.
struct DirEntry
{
    std::string name; // without folder, ANSI
    bool isDirectory = false;
};

// Opens a file with a C runtime mode ("at", "rb", "wb", ...); null on failure (errno set). Every
// file is binary, whatever the mode says, so that it holds the same bytes on every host.
std::FILE* OpenFile(const std::string& path, const char* mode);
// The same for a path in the OS form (UTF-8, slashes), such as one named on the command line.
std::FILE* OpenOsFile(const std::string& osPath, const char* mode);

// Creates one folder. 0 on success, ERROR_ALREADY_EXISTS_CODE when something of that name exists,
// otherwise the errno value.
int MakeDirectory(const std::string& path);

// Status of a path; false (errno set: ENOENT, EINVAL, ...) when it cannot be read.
bool GetFileStatus(const std::string& path, FileStatus& out);

// Entries matching a pattern whose last component may hold * and ? (for example ".\Log\*.error"),
// in the host's enumeration order; "." and ".." are never listed. Empty when nothing matches.
std::vector<DirEntry> FindEntries(const std::string& pattern);

// Removes the file (ANSI path); false with errno set when it cannot be removed.
bool DeleteFile(const std::string& path);
// Whether the path leads to the root folder, through links or ".." as the OS follows them.
bool IsFileSystemRoot(const std::string& path);
bool DeleteTree(const std::string& path);                        // a folder and all its content
bool MoveFile(const std::string& to, const std::string& from);   // fails when the target exists
bool RenameFile(const std::string& to, const std::string& from); // fails when the target exists
bool CopyFile(const std::string& to, const std::string& from);   // overwrites the target
// Renames over the target, which may exist, in one step: a reader sees the old file or the new.
bool ReplaceFile(const std::string& to, const std::string& from);
// Creates a new file for writing in the target's folder, named after the target and never an
// existing file, for content that replaces the target once complete: with the target's
// permissions when it exists, and not at all when the target may not be written. Null on
// failure (errno set).
std::FILE* CreateFileBeside(const std::string& target, std::string& createdPath);
// Flushes the stream and asks the system to put the file's content on its disk.
bool FlushToDisk(std::FILE* file);
// How many leading characters of the path name its root; 0 for a relative path. "\" on POSIX;
// "C:\", "\\server\share\" or the current drive's "\" on Windows.
size_t PathRootLength(std::string_view path);
// "." and ".." resolved textually ("..", above the root, stays at the root; a relative path keeps
// the ".." above its start); a trailing backslash is kept.
std::string CanonicalizePath(const std::string& path);

// Paths for std::filesystem and the standard streams. The standard library takes a narrow string
// in the host's own code page, which is not UTF-8 on Windows: a path built from a string outside
// ASCII goes through these, from an OS path (UTF-8, slashes) or an ANSI path.
std::filesystem::path OsFileSystemPath(std::string_view osPath);
std::filesystem::path FileSystemPath(std::string_view ansiPath);
// The OS path (UTF-8, slashes) of a std::filesystem path.
std::string OsPathOf(const std::filesystem::path& path);

} // namespace Platform
