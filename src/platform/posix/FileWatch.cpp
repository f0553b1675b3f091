// Folder watching over inotify: a file closed after writing, or moved into the folder under its
// name, counts as saved.
#include "platform/system/FileWatch.h"

#include "platform/system/System.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <map>
#include <sys/inotify.h>
#include <unistd.h>

namespace Platform
{

// Owns the inotify descriptor and the map that turns a watch descriptor back into its folder.
// Watch fills the map, and TakeChanges drains the queued events without blocking and joins folder
// and file name into paths. If inotify could not be started, fd stays negative: Watch then returns
// false and TakeChanges an empty list. Copying is deleted because two owners would close the same
// descriptor.
struct FileWatch::Watches
{
    Watches() : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~Watches()
    {
        if (fd >= 0)
        {
            close(fd);
        }
    }
    Watches(const Watches&) = delete;
    Watches& operator=(const Watches&) = delete;

    int fd = -1;
    std::map<int, std::string> folders; // watch descriptor -> folder
};

FileWatch::FileWatch() : watches_(std::make_unique<Watches>()) {}

FileWatch::~FileWatch() = default;

bool FileWatch::Watch(const std::string& folder)
{
    if (watches_->fd < 0)
    {
        return false;
    }
    const int wd = inotify_add_watch(watches_->fd, ToOsPath(folder).c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
    if (wd < 0)
    {
        return false;
    }
    std::string named = folder;
    // TakeChanges appends the bare file name, so the separator has to be stored here: "data"
    // becomes "data\", while "data/" stays as it is.
    if (!named.empty() && named.back() != '\\' && named.back() != '/')
    {
        named += '\\';
    }
    // inotify returns the same descriptor for a folder already watched, so watching it again
    // overwrites its entry.
    watches_->folders[wd] = named;
    return true;
}

std::vector<std::string> FileWatch::TakeChanges()
{
    std::vector<std::string> changes;
    if (watches_->fd < 0)
    {
        return changes;
    }
    // Holds at least 16 events even with names of the greatest length; the alignment lets the
    // bytes be read as inotify_event.
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;)
    {
        const ssize_t got = read(watches_->fd, buffer, sizeof buffer);
        if (got <= 0)
        {
            break; // EAGAIN: nothing more delivered yet
        }
        for (ssize_t at = 0; at < got;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Step on before the filter below, or its continue would meet the same event forever.
            at += ssize_t(sizeof(inotify_event) + event->len);
            const auto folder = watches_->folders.find(event->wd);
            if (folder == watches_->folders.end() || event->len == 0 || (event->mask & IN_ISDIR))
            {
                continue;
            }
            const std::string path = folder->second + FromOsPath(event->name);
            // Several saves of one file within a call are reported once, at the place of the
            // first.
            if (std::find(changes.begin(), changes.end(), path) == changes.end())
            {
                changes.push_back(path);
            }
        }
    }
    return changes;
}

} // namespace Platform
