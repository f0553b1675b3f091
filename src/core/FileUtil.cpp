// File services over the platform's file-system calls.
#include "core/FileUtil.h"

#include "core/Directory.h"
#include "core/Log.h"
#include "platform/system/System.h"

#include <cerrno>

namespace Tarn::FileUtil
{

namespace
{

// Only a missing file gets its path into the log; every error other than ENOENT and EINVAL shares
// one general line, without the number.
void LogStatFailure(int error, const std::string& path)
{
    if (error == ENOENT)
    {
        LogError("File %s not found.", path.c_str());
    }
    else if (error == EINVAL)
    {
        LogError("Invalid parameter to _stat.");
    }
    else
    {
        LogError("Unexpected error in _stat.");
    }
}

// The member pointer picks which time to hand out, so the three getters share one Stat call and
// its failure logging. On failure `time` keeps the caller's old value.
template <typename Field> bool GetTime(const std::string& path, int64_t& time, Field field)
{
    FileStatus status;
    if (!Stat(path, status))
    {
        return false;
    }
    time = status.*field;
    return true;
}

// The listing is complete before the first transfer, so files moved away cannot disturb it. With
// pattern "*.log", source "a\" and target "b\", it lists "a\*.log" and passes a found x.log as
// ("b\x.log", "a\x.log"). No match counts as success.
template <typename Transfer>
bool TransferAll(const std::string& pattern, const std::string& sourceFolder, const std::string& targetFolder,
                 Transfer transfer)
{
    std::vector<std::string> names;
    List(names, sourceFolder + pattern);
    for (const std::string& name : names)
    {
        // Target first, then source, as Move and Copy take them. Files transferred before a
        // failure stay where they are; nothing is rolled back.
        if (!transfer(targetFolder + name, sourceFolder + name))
        {
            return false;
        }
    }
    return true;
}

} // namespace

std::FILE* Open(const std::string& path)
{
    // Append mode creates a missing file and leaves existing content in place.
    std::FILE* stream = Platform::OpenFile(path, "at");
    if (stream == nullptr)
    {
        LogInfo("%s [fp == NULL].", "Tarn::FileUtil::Open");
    }
    return stream;
}

bool Close(std::FILE*& stream)
{
    if (stream == nullptr)
    {
        return false;
    }
    std::fclose(stream);
    stream = nullptr;
    return true;
}

bool Exists(const std::string& path)
{
    // A wildcard in the last part of the path is searched for, and the first entry found decides:
    // a folder there gives false even if files match too.
    return Directory::FileExists(path);
}

bool Stat(const std::string& path, FileStatus& status)
{
    if (Platform::GetFileStatus(path, status))
    {
        return true;
    }
    LogStatFailure(Platform::LastErrorNumber(), path);
    return false;
}

bool GetCreateTime(const std::string& path, int64_t& time)
{
    return GetTime(path, time, &FileStatus::createTime);
}

bool GetModifyTime(const std::string& path, int64_t& time)
{
    return GetTime(path, time, &FileStatus::modifyTime);
}

bool GetAccessTime(const std::string& path, int64_t& time)
{
    return GetTime(path, time, &FileStatus::accessTime);
}

bool Delete(const std::string& path)
{
    return Platform::DeleteFile(path);
}

bool Move(const std::string& newPath, const std::string& existingPath)
{
    return Platform::MoveFile(newPath, existingPath);
}

bool Rename(const std::string& newPath, const std::string& existingPath)
{
    return Platform::RenameFile(newPath, existingPath);
}

bool Copy(const std::string& newPath, const std::string& existingPath)
{
    return Platform::CopyFile(newPath, existingPath);
}

void List(std::vector<std::string>& names, const std::string& pattern)
{
    // Names are added behind whatever the vector already holds; no match leaves it unchanged.
    for (const Platform::DirEntry& entry : Platform::FindEntries(pattern))
    {
        if (!entry.isDirectory)
        {
            names.push_back(entry.name);
        }
    }
}

bool MoveAll(const std::string& pattern, const std::string& sourceFolder, const std::string& targetFolder)
{
    // An existing target makes Move fail and so ends the run there.
    return TransferAll(pattern, sourceFolder, targetFolder, Move);
}

bool CopyAll(const std::string& pattern, const std::string& sourceFolder, const std::string& targetFolder)
{
    return TransferAll(pattern, sourceFolder, targetFolder, Copy);
}

} // namespace Tarn::FileUtil
