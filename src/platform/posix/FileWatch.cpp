// Folder watching over inotify: a file closed after writing, or moved into the folder under its
// name, counts as saved.
#include "platform/system/FileWatch.h"

#include "platform/system/System.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <sys/inotify.h>
#include <unistd.h>

namespace Platform
{

FileWatch::FileWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FileWatch::~FileWatch()
{
    if (fd_ >= 0)
    {
        close(fd_);
    }
}

bool FileWatch::Watch(const std::string& folder)
{
    if (fd_ < 0)
    {
        return false;
    }
    const int wd = inotify_add_watch(fd_, ToOsPath(folder).c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
    if (wd < 0)
    {
        return false;
    }
    std::string named = folder;
    if (!named.empty() && named.back() != '\\' && named.back() != '/')
    {
        named += '\\';
    }
    folders_[wd] = named;
    return true;
}

std::vector<std::string> FileWatch::TakeChanges()
{
    std::vector<std::string> changes;
    if (fd_ < 0)
    {
        return changes;
    }
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;)
    {
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got <= 0)
        {
            break; // EAGAIN: nothing more delivered yet
        }
        for (ssize_t at = 0; at < got;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            const auto folder = folders_.find(event->wd);
            if (folder == folders_.end() || event->len == 0 || (event->mask & IN_ISDIR))
            {
                continue;
            }
            const std::string path = folder->second + FromOsPath(event->name);
            if (std::find(changes.begin(), changes.end(), path) == changes.end())
            {
                changes.push_back(path);
            }
        }
    }
    return changes;
}

} // namespace Platform
