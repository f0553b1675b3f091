// What differs between the hosts the tests run on, behind one header: setting the environment,
// and which host this is, for the tests that mean something on one host only.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace TestHost
{

// Sets (or, for a null value, removes) an environment variable for the scope's duration.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Sets or removes (null) a variable of the process's environment.
void SetEnvironment(const char* name, const char* value);

// True on Windows, where POSIX-only behaviours (signals, file modes, FIFOs, XDG folders) are not.
bool IsWindows();

// True for a full path as the platform layer writes one, with backslashes: from the root (\)
// on POSIX; from a drive (C:\) or a share (\\server\) on Windows.
bool IsAbsoluteLayerPath(std::string_view path);

// The environment variable that names the per-user folder of logs and crash reports
// (XDG_STATE_HOME, LOCALAPPDATA): tests point it at a folder of their own.
const char* StateHomeVariable();
// The one that names the per-user folder of settings (XDG_CONFIG_HOME, APPDATA).
const char* ConfigHomeVariable();

// A program of the build: the folder's `name`, with the host's suffix for programs (".exe").
std::filesystem::path ProgramPath(const std::filesystem::path& folder, const std::string& name);

// A program run to its end with its two outputs kept apart, as the tool tests run the tools.
struct ProgramRun
{
    ProgramRun(std::filesystem::path program_, std::string arguments_, std::filesystem::path folder_ = {})
        : program(std::move(program_)), arguments(std::move(arguments_)), folder(std::move(folder_))
    {
    }
    std::filesystem::path program;
    std::string arguments;        // split as a shell would: blanks, '...' and "..."
    std::filesystem::path folder; // its current folder; empty: the test's own
    std::vector<std::pair<std::string, std::string>> environment; // set for it alone
    unsigned timeoutSeconds = 60;         // then it is ended, with status 124 as timeout(1) gives
    unsigned long long fileSizeLimit = 0; // files it writes cannot grow beyond this (0: no limit;
                                          // only where FileSizeLimit::Supported())
    unsigned long long memoryLimit = 0;   // bytes of address space it may map (0: no limit; only
                                          // where MemoryLimitsSupported())
    unsigned long long stackLimit = 0;    // bytes of its main thread's stack (likewise)
};
// Whether RunProgram can hold a program to memoryLimit and stackLimit (POSIX: its resource
// limits; Windows sets a thread's stack in the program file).
bool MemoryLimitsSupported();
struct ProgramResult
{
    int exitCode = -1; // -1 when it could not start or did not exit on its own (a signal, a fault)
    std::string out;
    std::string err;
};
ProgramResult RunProgram(const ProgramRun& run);

// The arguments of a command line as a POSIX shell splits it (no expansions).
std::vector<std::string> SplitArguments(std::string_view line);

// A device that reads without end ("/dev/zero"; "NUL" on Windows, which the C++ library's status
// reports as missing there).
const char* EndlessDevice();

// A FIFO at the path; false where the host's file system has none (Windows).
bool MakeFifo(const std::filesystem::path& path);

// Takes away everyone's right to add files and folders to `folder` (POSIX: its write bits;
// Windows: an entry of its access list that denies it), or gives the owner all rights back.
// False when the host refused the change.
bool SetFolderWritable(const std::filesystem::path& folder, bool writable);

// A full disk for this process: files cannot grow beyond `bytes` while it lives, and a write
// fails instead of raising a signal. Supported() is false where the host cannot limit file sizes.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(unsigned long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    static bool Supported();

private:
    unsigned long long old_ = 0;
    void (*oldHandler_)(int) = nullptr;
};

// Another client of the display server (X11 through the Xlib that SDL loaded): finds a top-level
// window by its title and sends it an event it does not know, which makes no window message.
// Unusable where the display is not X11.
class OtherDisplayClient
{
public:
    OtherDisplayClient();
    ~OtherDisplayClient();
    OtherDisplayClient(const OtherDisplayClient&) = delete;
    OtherDisplayClient& operator=(const OtherDisplayClient&) = delete;
    bool Usable() const;
    // True when the event went out to the window with that title.
    bool SendTo(const char* title);

private:
    struct Library;
    std::unique_ptr<Library> library_;
};

} // namespace TestHost
