// File-system services over POSIX and std::filesystem, with ANSI backslash paths at the interface.
#include "platform/system/Files.h"

#include "platform/system/HostFiles.h"
#include "platform/system/System.h"

#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <fnmatch.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Platform
{
namespace fs = std::filesystem;

namespace Detail
{

// Wraps POSIX calls so that callers pass interface paths: ToOsPath converts them on the way in and
// FromOsPath converts listed names on the way out, while parameters named os... must be converted
// already. Failure comes back as false, null or an error code, in many cases with the reason in
// errno. CreateFileBeside, FlushToDisk and ReplaceFile fit together in that order as a save: write
// a temporary file next to the target, force it to disk, then rename it over the target.
bool IsOsFolder(const std::string& osPath)
{
    struct stat st
    {
    };
    return stat(osPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool OsPathExists(const std::string& osPath)
{
    struct stat st
    {
    };
    // lstat looks at a link itself, so a link whose target is gone still counts as existing,
    // whereas IsOsFolder follows links.
    return lstat(osPath.c_str(), &st) == 0;
}

} // namespace Detail

std::FILE* OpenOsFile(const std::string& osPath, const char* mode)
{
    // The host has no text mode: drop 't', keep the rest.
    std::string hostMode;
    // "rt" opens as "r" and "wt" as "w".
    for (const char* m = mode; *m; ++m)
    {
        if (*m != 't')
        {
            hostMode += *m;
        }
    }
    return std::fopen(osPath.c_str(), hostMode.c_str());
}

int MakeDirectory(const std::string& path)
{
    if (mkdir(ToOsPath(path).c_str(), 0777) == 0)
    {
        return 0;
    }
    // An existing entry of any kind gets the portable code, even if it is a file; other failures
    // return the plain errno.
    return errno == EEXIST ? ERROR_ALREADY_EXISTS_CODE : errno;
}

bool GetFileStatus(const std::string& path, FileStatus& out)
{
    if (path.empty())
    {
        errno = EINVAL;
        return false;
    }
    struct stat st
    {
    };
    if (stat(ToOsPath(path).c_str(), &st) != 0)
    {
        return false;
    }
    out.size = int64_t(st.st_size);
    out.createTime = int64_t(st.st_ctim.tv_sec);
    out.modifyTime = int64_t(st.st_mtim.tv_sec);
    out.accessTime = int64_t(st.st_atim.tv_sec);
    out.isDirectory = S_ISDIR(st.st_mode);
    return true;
}

bool DeleteFile(const std::string& path)
{
    const std::string os = ToOsPath(path);
    // The folder test follows links, so a link to a folder is refused too.
    return !Detail::IsOsFolder(os) && unlink(os.c_str()) == 0;
}

bool IsFileSystemRoot(const std::string& path)
{
    struct stat target
    {
    };
    struct stat root
    {
    };
    // Device and inode together identify a file, so other spellings of the root, such as a link to
    // it, match as well.
    return stat(ToOsPath(path).c_str(), &target) == 0 && stat("/", &root) == 0 &&
           target.st_dev == root.st_dev && target.st_ino == root.st_ino;
}

namespace Detail
{

std::vector<DirEntry> ListMatchingEntries(const std::string& osFolder, const std::string& namePattern)
{
    std::vector<DirEntry> entries;
    DIR* dir = opendir(osFolder.c_str());
    if (!dir)
    {
        return entries;
    }
    while (dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
        {
            continue;
        }
        // Wildcards match without regard to case, as the file systems the content was made on do.
        if (fnmatch(namePattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
        {
            entries.push_back({FromOsPath(name), IsOsFolder(osFolder + "/" + name)});
        }
    }
    closedir(dir);
    return entries;
}

bool MoveToFreeName(const std::string& to, const std::string& from)
{
    const std::string osTo = ToOsPath(to);
    const std::string osFrom = ToOsPath(from);
    if (std::rename(osFrom.c_str(), osTo.c_str()) == 0)
    {
        return true;
    }
    // errno still belongs to the rename and has to be tested first, since the stat inside
    // IsOsFolder may change it. Folders are not moved across file systems because copy_file
    // handles a single file.
    if (errno != EXDEV || IsOsFolder(osFrom))
    {
        return false;
    }
    // Another file system: copy, then remove the original.
    std::error_code error;
    fs::copy_file(osFrom, osTo, error);
    // The original goes only after a complete copy; if unlink fails, the result is false and both
    // files remain.
    return !error && unlink(osFrom.c_str()) == 0;
}

bool RenameToFreeName(const std::string& to, const std::string& from)
{
    return ReplaceFile(to, from);
}

} // namespace Detail

bool ReplaceFile(const std::string& to, const std::string& from)
{
    return std::rename(ToOsPath(from).c_str(), ToOsPath(to).c_str()) == 0;
}

std::FILE* CreateFileBeside(const std::string& target, std::string& createdPath)
{
    // Shared by all threads, so no two calls in this process try the same number until it wraps;
    // the process id in the name separates processes.
    static std::atomic<unsigned> serial{0};
    const std::string osTarget = ToOsPath(target);
    struct stat existing
    {
    };
    const bool exists = stat(osTarget.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    // Renaming over a file needs write access to its folder, not to the file, so a write-protected
    // target must be refused here.
    if (exists && access(osTarget.c_str(), W_OK) != 0)
    {
        createdPath.clear();
        return nullptr;
    }
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // For target "a.txt", process 812 and serial 3 this gives "a.txt.812-3.tmp". The same
        // folder normally means the same file system, which the rename in ReplaceFile depends on.
        createdPath =
            target + "." + std::to_string(CurrentProcessId()) + "-" + std::to_string(serial++) + ".tmp";
        // 'x': created here or not at all, so a file or link of that name is never written through.
        if (std::FILE* file = std::fopen(ToOsPath(createdPath).c_str(), "wbx"))
        {
            // The replacement keeps the permissions of the file it replaces.
            if (exists)
            {
                // The mask strips the file type: a mode of 0100640 leaves 0640. fchmod also
                // ignores the umask that applied when the file was created.
                fchmod(fileno(file), existing.st_mode & 07777);
            }
            return file;
        }
        // Only a name already taken is worth another serial number; other errors would just
        // repeat.
        if (errno != EEXIST)
        {
            return nullptr;
        }
    }
    return nullptr;
}

size_t PathRootLength(std::string_view path)
{
    // Only a leading backslash counts: "\a\b" gives 1, "a\b" and "" give 0.
    return !path.empty() && path.front() == '\\' ? 1 : 0;
}

bool FlushToDisk(std::FILE* file)
{
    // The order matters: fflush hands the stream's buffer to the kernel, and fsync can only force
    // out what the kernel has.
    return std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}

bool CopyFile(const std::string& to, const std::string& from)
{
    std::error_code error;
    const std::string osFrom = ToOsPath(from);
    if (Detail::IsOsFolder(osFrom))
    {
        errno = EISDIR;
        return false;
    }
    fs::copy_file(osFrom, ToOsPath(to), fs::copy_options::overwrite_existing, error);
    if (error)
    {
        // copy_file reports through its error_code, so the value is passed on to errno, where the
        // folder case above also leaves its reason.
        errno = error.value();
    }
    return !error;
}

} // namespace Platform
