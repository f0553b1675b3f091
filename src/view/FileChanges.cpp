// The marks of changed files, counted per file.
#include "view/FileChanges.h"

#include <unordered_map>

namespace TarnView
{
namespace
{

// Counts marks per path and in total, so a stamp compares one number while nothing was marked and
// looks up its own file only once the total has moved.
struct Marks
{
    uint64_t generation = 0;
    std::unordered_map<std::string, uint64_t> versions;
};

Marks& AllMarks()
{
    static Marks marks;
    return marks;
}

} // namespace

void FileChanges::Mark(const std::string& path)
{
    Marks& marks = AllMarks();
    ++marks.generation;
    ++marks.versions[path];
}

uint64_t FileChanges::Generation()
{
    return AllMarks().generation;
}

uint64_t FileChanges::Version(const std::string& path)
{
    const Marks& marks = AllMarks();
    const auto found = marks.versions.find(path);
    // A path never marked reads as 0, and asking adds no entry.
    return found != marks.versions.end() ? found->second : 0;
}

void FileStamp::Take(const std::string& path)
{
    path_ = path;
    generation_ = FileChanges::Generation();
    version_ = FileChanges::Version(path);
}

bool FileStamp::Changed()
{
    if (path_.empty() || generation_ == FileChanges::Generation())
    {
        return false;
    }
    // Stored even when another file was marked, so later calls return early again.
    generation_ = FileChanges::Generation();
    const uint64_t version = FileChanges::Version(path_);
    const bool changed = version != version_;
    // Two marks between calls, say from 1 to 3, give a single true.
    version_ = version;
    return changed;
}

} // namespace TarnView
