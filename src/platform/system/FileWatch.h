// Watching folders for files saved in them, for reloading a game's files while it runs. Saving is
// seen both when a file is written in place and when an editor writes a temporary file and
// renames it over the original.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Platform
{

class FileWatch
{
public:
    FileWatch();
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Watches a folder (ANSI path, not its subfolders). False, with errno set, when it cannot.
    bool Watch(const std::string& folder);
    // The files saved since the last call (the watched folder's path, a backslash and the name,
    // ANSI), each once, in the order first seen. Never waits: an event the system has not
    // delivered yet comes with a later call, and so does a save still going on. A save the system
    // reports as several changes, delivered apart, is reported once, when they have all come.
    std::vector<std::string> TakeChanges();

private:
    struct Watches; // the host's
    std::unique_ptr<Watches> watches_;
};

} // namespace Platform
