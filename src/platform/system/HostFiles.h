// Inside the platform layer only: what each host gives the portable file code (Files.cpp). OS
// paths are UTF-8 with slashes; a failure leaves errno set.
#pragma once

#include "platform/system/Files.h"

#include <string>
#include <vector>

namespace Platform::Detail
{

// Something of that name exists; a link counts as itself, whether or not it leads anywhere.
bool OsPathExists(const std::string& osPath);
// The path leads to a folder, links followed.
bool IsOsFolder(const std::string& osPath);
// The entries of the folder whose names match the pattern of * and ?, without regard to ASCII
// case, in the host's enumeration order; "." and ".." are left out.
std::vector<DirEntry> ListMatchingEntries(const std::string& osFolder, const std::string& namePattern);
// MoveFile and RenameFile once the target is known to be free (and, for a move, the source there).
bool MoveToFreeName(const std::string& to, const std::string& from);
bool RenameToFreeName(const std::string& to, const std::string& from);

} // namespace Platform::Detail
