// Folder services: full paths, recursive creation, existence tests and deletion of a folder tree.
#pragma once

#include <string>

namespace Tarn::Directory
{

// A path beginning with a dot is resolved against the current directory ("." and ".." removed);
// any other path comes back unchanged. Empty (after one log line) when it cannot be resolved.
std::string PathCanonicalizeA(const std::string& path);

// Creates every missing folder along the path; existing folders are no error.
bool CreateDirectoryA(const std::string& path);

bool Exists(const std::string& path);     // the path names a folder
bool FileExists(const std::string& path); // the path names something that is not a folder

// True for the root folder and every path that resolves to it ("\tmp\..", "..\.." far enough up).
bool IsRoot(const std::string& path);

// Deletes the folder and everything below it. Refuses an empty path and the root folder.
bool Delete(const std::string& path);

} // namespace Tarn::Directory
