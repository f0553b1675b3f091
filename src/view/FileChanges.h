// Files changed on disk while the game runs: whoever reloads marks them, and the sprites and
// animations read from such a file read it again on their next draw. Used from the game's
// thread only (marking happens in its frame, as does drawing).
#pragma once

#include <cstdint>
#include <string>

namespace TarnView
{

class FileChanges
{
public:
    // Marks a file changed (ANSI path, as it was loaded).
    static void Mark(const std::string& path);
    // Marks made so far: whoever saw this number has nothing new to look at.
    static uint64_t Generation();
    // How often that file was marked.
    static uint64_t Version(const std::string& path);
};

// What a reader of a file keeps to learn that its file changed.
class FileStamp
{
public:
    void Take(const std::string& path);
    const std::string& Path() const { return path_; }
    // True once after each mark of the file taken; cheap while nothing was marked.
    bool Changed();

private:
    std::string path_;
    uint64_t generation_ = 0;
    uint64_t version_ = 0;
};

} // namespace TarnView
