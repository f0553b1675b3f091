// File-system services over POSIX and std::filesystem, with ANSI backslash paths at the interface.
#include "platform/system/Files.h"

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

namespace
{

bool HasWildcard(const std::string& text)
{
    return text.find_first_of("*?") != std::string::npos;
}

bool IsDirectoryOs(const std::string& osPath)
{
    struct stat st
    {
    };
    return stat(osPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ExistsOs(const std::string& osPath)
{
    struct stat st
    {
    };
    return lstat(osPath.c_str(), &st) == 0;
}

} // namespace

std::FILE* OpenOsFile(const std::string& osPath, const char* mode)
{
    // The host has no text mode: drop 't', keep the rest.
    std::string hostMode;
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

std::vector<DirEntry> FindEntries(const std::string& pattern)
{
    std::vector<DirEntry> entries;
    const std::string osPattern = ToOsPath(pattern);
    const size_t slash = osPattern.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : osPattern.substr(0, slash + 1);
    const std::string namePattern = slash == std::string::npos ? osPattern : osPattern.substr(slash + 1);

    if (!HasWildcard(namePattern))
    {
        std::string trimmed = osPattern;
        while (trimmed.size() > 1 && trimmed.back() == '/')
        {
            trimmed.pop_back();
        }
        if (!namePattern.empty() && ExistsOs(trimmed))
        {
            entries.push_back({FromOsPath(namePattern), IsDirectoryOs(trimmed)});
        }
        return entries;
    }

    DIR* dir = opendir(folder.c_str());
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
            entries.push_back({FromOsPath(name), IsDirectoryOs(folder + "/" + name)});
        }
    }
    closedir(dir);
    return entries;
}

bool DeleteFile(const std::string& path)
{
    const std::string os = ToOsPath(path);
    return !IsDirectoryOs(os) && unlink(os.c_str()) == 0;
}

bool IsFileSystemRoot(const std::string& path)
{
    struct stat target
    {
    };
    struct stat root
    {
    };
    return stat(ToOsPath(path).c_str(), &target) == 0 && stat("/", &root) == 0 &&
           target.st_dev == root.st_dev && target.st_ino == root.st_ino;
}

bool DeleteTree(const std::string& path)
{
    std::error_code error;
    const fs::path target = ToOsPath(path);
    if (!fs::exists(fs::symlink_status(target, error)))
    {
        return false;
    }
    fs::remove_all(target, error);
    return !error;
}

bool MoveFile(const std::string& to, const std::string& from)
{
    const std::string osTo = ToOsPath(to);
    const std::string osFrom = ToOsPath(from);
    if (ExistsOs(osTo) || !ExistsOs(osFrom))
    {
        errno = ExistsOs(osTo) ? EEXIST : ENOENT;
        return false;
    }
    if (std::rename(osFrom.c_str(), osTo.c_str()) == 0)
    {
        return true;
    }
    if (errno != EXDEV || IsDirectoryOs(osFrom))
    {
        return false;
    }
    // Another file system: copy, then remove the original.
    std::error_code error;
    fs::copy_file(osFrom, osTo, error);
    return !error && unlink(osFrom.c_str()) == 0;
}

bool RenameFile(const std::string& to, const std::string& from)
{
    const std::string osTo = ToOsPath(to);
    if (ExistsOs(osTo))
    {
        errno = EEXIST;
        return false;
    }
    return std::rename(ToOsPath(from).c_str(), osTo.c_str()) == 0;
}

bool ReplaceFile(const std::string& to, const std::string& from)
{
    return std::rename(ToOsPath(from).c_str(), ToOsPath(to).c_str()) == 0;
}

std::FILE* CreateFileBeside(const std::string& target, std::string& createdPath)
{
    static std::atomic<unsigned> serial{0};
    const std::string osTarget = ToOsPath(target);
    struct stat existing
    {
    };
    const bool exists = stat(osTarget.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    if (exists && access(osTarget.c_str(), W_OK) != 0)
    {
        createdPath.clear();
        return nullptr;
    }
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        createdPath =
            target + "." + std::to_string(CurrentProcessId()) + "-" + std::to_string(serial++) + ".tmp";
        // 'x': created here or not at all, so a file or link of that name is never written through.
        if (std::FILE* file = std::fopen(ToOsPath(createdPath).c_str(), "wbx"))
        {
            // The replacement keeps the permissions of the file it replaces.
            if (exists)
            {
                fchmod(fileno(file), existing.st_mode & 07777);
            }
            return file;
        }
        if (errno != EEXIST)
        {
            return nullptr;
        }
    }
    return nullptr;
}

size_t PathRootLength(std::string_view path)
{
    return !path.empty() && path.front() == '\\' ? 1 : 0;
}

bool FlushToDisk(std::FILE* file)
{
    return std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}

bool CopyFile(const std::string& to, const std::string& from)
{
    std::error_code error;
    const std::string osFrom = ToOsPath(from);
    if (IsDirectoryOs(osFrom))
    {
        errno = EISDIR;
        return false;
    }
    fs::copy_file(osFrom, ToOsPath(to), fs::copy_options::overwrite_existing, error);
    if (error)
    {
        errno = error.value();
    }
    return !error;
}

} // namespace Platform
