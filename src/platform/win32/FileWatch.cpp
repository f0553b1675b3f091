// Folder watching over ReadDirectoryChangesW, one overlapped read kept pending per folder: a file
// added, written or renamed into the folder under its name counts as saved.
#include "platform/system/FileWatch.h"

#include "platform/system/System.h"
#include "platform/win32/WideText.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Platform
{
namespace
{

constexpr DWORD CHANGES =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;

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
    std::wstring wide;                     // the folder, for the entries' attributes
    std::string named;                     // the folder's ANSI path with a backslash, as changes name it
    alignas(DWORD) BYTE buffer[64 * 1024]; // the most a folder on a network share takes
};

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool MeansSaved(DWORD action)
{
    return action == FILE_ACTION_ADDED || action == FILE_ACTION_MODIFIED ||
           action == FILE_ACTION_RENAMED_NEW_NAME;
}

void AddOnce(std::vector<std::string>& changes, std::string path)
{
    if (std::find(changes.begin(), changes.end(), path) == changes.end())
    {
        changes.push_back(std::move(path));
    }
}

// The changes one completed read delivered (none when they overflowed the buffer).
void TakeDelivered(const Folder& folder, DWORD bytes, std::vector<std::string>& changes)
{
    for (DWORD at = 0; bytes >= sizeof(FILE_NOTIFY_INFORMATION) && at < bytes;)
    {
        FILE_NOTIFY_INFORMATION info;
        std::memcpy(&info, folder.buffer + at, offsetof(FILE_NOTIFY_INFORMATION, FileName));
        const auto* name = reinterpret_cast<const wchar_t*>(folder.buffer + at +
                                                            offsetof(FILE_NOTIFY_INFORMATION, FileName));
        const std::wstring_view entry(name, info.FileNameLength / sizeof(wchar_t));
        if (MeansSaved(info.Action) && !entry.empty() && !IsFolder(folder.wide + L"\\" + std::wstring(entry)))
        {
            AddOnce(changes, folder.named + FromOsPath(Detail::Utf8FromWide(entry)));
        }
        if (info.NextEntryOffset == 0)
        {
            break;
        }
        at += info.NextEntryOffset;
    }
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
    for (const std::unique_ptr<Folder>& folder : watches_->folders)
    {
        DWORD bytes = 0;
        // Every read that has completed, each asked again at once: what came meanwhile was kept.
        while (folder->pending && GetOverlappedResult(folder->handle, &folder->overlapped, &bytes, FALSE))
        {
            folder->pending = false;
            TakeDelivered(*folder, bytes, changes);
            folder->Ask();
        }
        if (folder->pending && GetLastError() != ERROR_IO_INCOMPLETE)
        {
            folder->pending = false; // the folder is gone
        }
    }
    return changes;
}

} // namespace Platform
