// Folder watching over ReadDirectoryChangesW, one overlapped read kept pending per folder: a file
// added, written or renamed into the folder under its name counts as saved once its changes stop.
#include "platform/system/FileWatch.h"

#include "platform/system/System.h"
#include "platform/win32/WideText.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <optional>

namespace Platform
{
namespace
{

using Steady = std::chrono::steady_clock;

constexpr DWORD CHANGES =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;
// The system reports one save as several changes (the name, the size, the last write), in batches
// that may come apart, and goes on while a writer writes: a file counts as saved once none has
// come for this long, where inotify has the writer's close.
constexpr Steady::duration SETTLED = std::chrono::milliseconds(100);

// A file as it was on disk; a change that finds it as it was reported is a late part of that save.
struct Stamp
{
    ULONGLONG size = 0;
    ULONGLONG lastWrite = 0;
    bool operator==(const Stamp&) const = default;
};

// A name's changes not reported yet.
struct Saving
{
    std::wstring name;
    Steady::time_point last; // of its latest change
    bool gone = false;       // removed or renamed away since
};

struct Folder
{
    Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder()
    {
        if (pending)
        {
            CancelIoEx(handle, &overlapped);
            DWORD ignored = 0;
            GetOverlappedResult(handle, &overlapped, &ignored, TRUE); // the buffer is the system's until then
        }
        if (handle != INVALID_HANDLE_VALUE)
        {
            CloseHandle(handle);
        }
        if (overlapped.hEvent != nullptr)
        {
            CloseHandle(overlapped.hEvent);
        }
    }

    // Asks for the next changes; the system keeps those that come before the next ask.
    bool Ask()
    {
        ResetEvent(overlapped.hEvent);
        pending = ReadDirectoryChangesW(handle, buffer, sizeof buffer, FALSE, CHANGES, nullptr, &overlapped,
                                        nullptr) != 0;
        return pending;
    }

    HANDLE handle = INVALID_HANDLE_VALUE;
    OVERLAPPED overlapped{};
    bool pending = false;
    std::wstring wide;           // the folder, for the entries' attributes
    std::string named;           // the folder's ANSI path with a backslash, as changes name it
    std::vector<Saving> savings; // in the order first seen
    std::map<std::wstring, Stamp> reported;
    alignas(DWORD) BYTE buffer[64 * 1024]; // the most a folder on a network share takes
};

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<Stamp> StampOf(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
    {
        return std::nullopt;
    }
    return Stamp{(ULONGLONG(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                 (ULONGLONG(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime};
}

bool MeansSaved(DWORD action)
{
    return action == FILE_ACTION_ADDED || action == FILE_ACTION_MODIFIED ||
           action == FILE_ACTION_RENAMED_NEW_NAME;
}

bool MeansGone(DWORD action)
{
    return action == FILE_ACTION_REMOVED || action == FILE_ACTION_RENAMED_OLD_NAME;
}

void AddOnce(std::vector<std::string>& changes, std::string path)
{
    if (std::find(changes.begin(), changes.end(), path) == changes.end())
    {
        changes.push_back(std::move(path));
    }
}

void Note(Folder& folder, const std::wstring& entry, DWORD action, Steady::time_point now)
{
    const auto saving = std::find_if(folder.savings.begin(), folder.savings.end(),
                                     [&](const Saving& pending) { return pending.name == entry; });
    if (MeansSaved(action) && !IsFolder(folder.wide + L"\\" + entry))
    {
        if (saving == folder.savings.end())
        {
            folder.savings.push_back({entry, now});
        }
        else
        {
            *saving = {entry, now};
        }
    }
    else if (MeansGone(action))
    {
        folder.reported.erase(entry);
        if (saving != folder.savings.end())
        {
            saving->gone = true;
        }
    }
}

// Notes the changes one completed read delivered (none when they overflowed the buffer).
void TakeDelivered(Folder& folder, DWORD bytes, Steady::time_point now)
{
    for (DWORD at = 0; bytes >= sizeof(FILE_NOTIFY_INFORMATION) && at < bytes;)
    {
        FILE_NOTIFY_INFORMATION info;
        std::memcpy(&info, folder.buffer + at, offsetof(FILE_NOTIFY_INFORMATION, FileName));
        const auto* name = reinterpret_cast<const wchar_t*>(folder.buffer + at +
                                                            offsetof(FILE_NOTIFY_INFORMATION, FileName));
        const std::wstring entry(name, info.FileNameLength / sizeof(wchar_t));
        if (!entry.empty())
        {
            Note(folder, entry, info.Action, now);
        }
        if (info.NextEntryOffset == 0)
        {
            break;
        }
        at += info.NextEntryOffset;
    }
}

// True when the saving is over: reported, or found to be a late part of the save reported last.
bool Settle(Folder& folder, const Saving& saving, Steady::time_point now, std::vector<std::string>& changes)
{
    if (now - saving.last < SETTLED)
    {
        return false;
    }
    const std::string path = folder.named + FromOsPath(Detail::Utf8FromWide(saving.name));
    if (saving.gone)
    {
        AddOnce(changes, path);
        return true;
    }
    const std::optional<Stamp> stamp = StampOf(folder.wide + L"\\" + saving.name);
    if (!stamp)
    {
        return false; // gone, and the change saying so is still to come: its changes end with it
    }
    const auto reported = folder.reported.find(saving.name);
    if (reported == folder.reported.end() || reported->second != *stamp)
    {
        AddOnce(changes, path);
        folder.reported[saving.name] = *stamp;
    }
    return true;
}

void TakeSettled(Folder& folder, Steady::time_point now, std::vector<std::string>& changes)
{
    std::vector<Saving> unsettled;
    for (const Saving& saving : folder.savings)
    {
        if (!Settle(folder, saving, now, changes))
        {
            unsettled.push_back(saving);
        }
    }
    folder.savings = std::move(unsettled);
}

} // namespace

struct FileWatch::Watches
{
    std::vector<std::unique_ptr<Folder>> folders;
};

FileWatch::FileWatch() : watches_(std::make_unique<Watches>()) {}

FileWatch::~FileWatch() = default;

bool FileWatch::Watch(const std::string& folder)
{
    auto watched = std::make_unique<Folder>();
    watched->wide = Detail::WidePath(ToOsPath(folder));
    watched->handle = CreateFileW(watched->wide.c_str(), FILE_LIST_DIRECTORY,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (watched->handle == INVALID_HANDLE_VALUE)
    {
        Detail::SetErrnoFromLastError();
        return false;
    }
    watched->overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (watched->overlapped.hEvent == nullptr || !watched->Ask())
    {
        Detail::SetErrnoFromLastError();
        return false;
    }
    watched->named = folder;
    if (!watched->named.empty() && watched->named.back() != '\\' && watched->named.back() != '/')
    {
        watched->named += '\\';
    }
    watches_->folders.push_back(std::move(watched));
    return true;
}

std::vector<std::string> FileWatch::TakeChanges()
{
    std::vector<std::string> changes;
    const Steady::time_point now = Steady::now();
    for (const std::unique_ptr<Folder>& folder : watches_->folders)
    {
        DWORD bytes = 0;
        // Every read that has completed, each asked again at once: what came meanwhile was kept.
        while (folder->pending && GetOverlappedResult(folder->handle, &folder->overlapped, &bytes, FALSE))
        {
            folder->pending = false;
            TakeDelivered(*folder, bytes, now);
            folder->Ask();
        }
        if (folder->pending && GetLastError() != ERROR_IO_INCOMPLETE)
        {
            folder->pending = false; // the folder is gone
        }
        TakeSettled(*folder, now, changes);
    }
    return changes;
}

} // namespace Platform
