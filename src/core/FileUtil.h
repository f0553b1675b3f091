// File services: opening for append, existence, status and times, delete, move, rename, copy,
// listing by pattern and moving or copying a whole listing.
#pragma once

#include "platform/system/Files.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Tarn::FileUtil
{

using FileStatus = Platform::FileStatus;

// Opens the file for appending text; null (after one INFO line) on failure.
std::FILE* Open(const std::string& path);
// Closes the stream and clears the reference; false when it was already null.
bool Close(std::FILE*& stream);

// What the file system knows of a path; the times in calendar seconds. False when it cannot say.
bool Exists(const std::string& path);
bool Stat(const std::string& path, FileStatus& status);
bool GetCreateTime(const std::string& path, int64_t& time);
bool GetModifyTime(const std::string& path, int64_t& time);
bool GetAccessTime(const std::string& path, int64_t& time);

// Removing, moving, renaming and copying one file (ANSI paths); false on failure.
bool Delete(const std::string& path);
bool Move(const std::string& newPath, const std::string& existingPath);   // fails when the target exists
bool Rename(const std::string& newPath, const std::string& existingPath); // fails when the target exists
bool Copy(const std::string& newPath, const std::string& existingPath);   // overwrites the target

// Appends the names (without folder) of the files, not folders, that match the pattern.
void List(std::vector<std::string>& names, const std::string& pattern);

// Moves or copies every file matching sourceFolder + pattern to targetFolder; the folders are
// joined to the names as they stand, so they end with a backslash. Stops at the first failure.
bool MoveAll(const std::string& pattern, const std::string& sourceFolder, const std::string& targetFolder);
bool CopyAll(const std::string& pattern, const std::string& sourceFolder, const std::string& targetFolder);

} // namespace Tarn::FileUtil
