// The system services the SDK needs from its host: time, the executable, the current directory,
// code pages and the multibyte helpers. Paths are ANSI-code-page strings with backslashes here;
// the conversion to the OS form happens inside this layer only.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace Platform
{

// ---------------------------------------------------------------------------------------------
// Time
// ---------------------------------------------------------------------------------------------

// The platform's local date-time record (every field 16-bit unsigned, day of week 0 = Sunday).
struct LocalTime
{
    uint16_t year = 0;
    uint16_t month = 0;
    uint16_t dayOfWeek = 0;
    uint16_t day = 0;
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;
};

// Everything that reads time reads it through the installed clock.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual LocalTime Now() const = 0;            // local time, to the millisecond
    virtual int64_t CalendarSeconds() const = 0;  // seconds since 1970-01-01 UTC
    virtual uint32_t TickCount() const = 0;       // milliseconds since an arbitrary start, wraps
    virtual int64_t Counter() const = 0;          // high-resolution counter
    virtual int64_t CounterFrequency() const = 0; // counter ticks per second
};

// The real clock (the default).
class RealClock final : public Clock
{
public:
    LocalTime Now() const override;
    int64_t CalendarSeconds() const override;
    uint32_t TickCount() const override;
    int64_t Counter() const override;
    int64_t CounterFrequency() const override;
};

// A clock that moves only when told to: tests and the replay tool install it.
// Its calendar starts at the given local time; the counter runs at 1,000,000 ticks per second.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(const LocalTime& start = {2026, 12, 1, 14, 9, 0, 0, 0});
    void AdvanceMicroseconds(int64_t us) { elapsedUs_ += us; }
    void AdvanceMilliseconds(int64_t ms) { elapsedUs_ += ms * 1000; }
    void SetLocalTime(const LocalTime& t); // jumps the calendar; the counter and tick count keep going

    LocalTime Now() const override;
    int64_t CalendarSeconds() const override;
    uint32_t TickCount() const override;
    int64_t Counter() const override { return elapsedUs_; }
    int64_t CounterFrequency() const override { return 1000000; }

private:
    int64_t startCalendarMs_ = 0; // local calendar time of the start, in ms since the epoch (local)
    // Other threads (the log writer) read the clock while its owner moves it.
    std::atomic<int64_t> calendarOffsetUs_{0};
    std::atomic<int64_t> elapsedUs_{0};
};

// Installs a clock (not owned; null restores the real clock) and returns the previous one.
Clock* SetClock(Clock* clock);
const Clock& GetClock();

// Shorthands through the installed clock.
LocalTime GetLocalTime();
uint32_t GetTickCount();
int64_t QueryCounter();
int64_t QueryCounterFrequency();
int64_t CalendarSeconds();

// Converts a local date-time to calendar seconds (the inverse of the local-time breakdown),
// -1 when the fields do not name a time.
int64_t LocalTimeToCalendar(const LocalTime& t);

// Real sleep, whatever clock is installed (the log writer's poll, waits).
void SleepMilliseconds(uint32_t ms);

// ---------------------------------------------------------------------------------------------
// Process
// ---------------------------------------------------------------------------------------------

// Numbers of the calling thread and of the process, as logs and crash reports show them.
uint32_t CurrentThreadId();
uint32_t CurrentProcessId();

// The executable's full path in the ANSI code page with backslashes.
std::string ExecutablePath();
// The current directory (ANSI, backslashes, no trailing backslash) and its change. Empty when the
// folder cannot be read; an approximation when it has no exact ANSI name (see ReadCurrentDir).
std::string GetCurrentDir();
bool SetCurrentDir(const std::string& path);

enum class CurrentDirState
{
    Named,      // `ansi` names the folder exactly
    Unnamed,    // the folder exists, but its OS name has no exact ANSI form (a character outside the
                // code page, a backslash inside a name): `ansi` is for messages only
    Unreadable, // the folder cannot be read (removed under the process, name too long); errno set
};
// The current folder in `ansi`, with how far that name can be trusted.
CurrentDirState ReadCurrentDir(std::string& ansi);

// The folder of the executable as the OS names it (UTF-8 bytes, slashes); empty, with errno set,
// when the OS cannot name it.
std::string ExecutableFolderOsPath();
// Makes that folder the current directory through its OS name, whatever characters it holds;
// false with errno set when it cannot be found or entered.
bool EnterExecutableFolder();
// The folder that holds the program's files (OS name): the one chosen by UseDataFolder, else the
// executable's folder. An installed game keeps its files apart from its executable.
std::string DataFolderOsPath();
// Chooses the folder the program's files are read from; an empty path returns to the executable's.
void UseDataFolder(const std::string& osPath);
// Makes the data folder the current directory; false with errno set when it cannot be entered.
bool EnterDataFolder();
// The per-user folder for state files ($XDG_STATE_HOME, else ~/.local/state; on Windows the local
// application data, %LOCALAPPDATA%), ANSI with backslashes; empty when none is known.
std::string UserStateDir();
// The per-user folder for settings ($XDG_CONFIG_HOME, else ~/.config; on Windows the roaming
// application data, %APPDATA%), ANSI with backslashes; empty when none is known.
std::string UserConfigDir();
// The name of a program's own folder inside those two, from the program's name ("olvane"): as it
// is, or capitalised ("Olvane") where the host's per-user folders are named so.
std::string UserFolderName(const std::string& program);
// Whether a program writes its logs and crash reports beside its files when it can (POSIX: a
// game run from its build or unpacked folder), rather than always in the per-user state folder
// (Windows: the install folder may be read-only and belongs to every user of the machine).
bool WritesLogsBesideItsFiles();
// Where a program's file in the per-user settings folder is, as a person reads it in a help text
// ("$XDG_CONFIG_HOME/olvane/settings.xml (else ~/.config/olvane/)", "%APPDATA%\Olvane\settings.xml").
std::string UserConfigFileText(const std::string& program, const std::string& file);
// The last error of the calling thread as an errno value: the layer's calls that fail set errno on
// every host, Win32 errors translated.
int LastErrorNumber();
// An English text for an error number, the same on every host.
std::string ErrorText(int error);

// Path translation at the OS boundary: ANSI with backslashes <-> UTF-8 with slashes.
std::string ToOsPath(std::string_view ansiPath);
std::string FromOsPath(std::string_view osPath);

// ---------------------------------------------------------------------------------------------
// Memory
// ---------------------------------------------------------------------------------------------

// Asks for the pages of a large buffer about to be written in one go, rather than a fault per
// page as the writing reaches them. Only whole pages inside the range are taken, and none when
// its first and last are in place already (memory the allocator hands out again); a hint that
// changes nothing a caller can see, and does nothing where the system cannot do it.
void PrepareForWriting(void* buffer, size_t bytes);
// The large pages PrepareForWriting asks for where a range holds whole ones, aligned to their size.
constexpr size_t LARGE_PAGE_SIZE = size_t{2} << 20;

// ---------------------------------------------------------------------------------------------
// Code pages
// ---------------------------------------------------------------------------------------------

constexpr unsigned CP_UTF8_CODEPAGE = 65001;
constexpr unsigned CP_UTF16LE_CODEPAGE = 1200;
constexpr unsigned CP_UTF16BE_CODEPAGE = 1201;

// The process "ANSI" code page: 949 unless changed (tests change it).
unsigned GetAnsiCodePage();
void SetAnsiCodePage(unsigned codePage);

// The iconv name of a Windows code page number ("CP949", "UTF-8", ...); empty when unknown.
std::string CodePageName(unsigned codePage);

// Result of a conversion: the text, and whether some character had no equivalent
// (it was replaced by '?' or U+FFFD) or some input bytes were invalid.
struct Converted
{
    std::string text;
    bool ok = true;     // the code page is known
    bool lossy = false; // a character had no equivalent or the input was invalid
};
// Result of a conversion to UTF-16, with the same flags.
struct ConvertedWide
{
    std::u16string text;
    bool ok = true;
    bool lossy = false;
};

// Between a byte code page and UTF-16.
ConvertedWide MultiByteToWide(unsigned codePage, std::string_view text);
Converted WideToMultiByte(unsigned codePage, std::u16string_view text);
// Between two byte code pages (through UTF-16 semantics, one call to iconv).
Converted ConvertCodePage(unsigned fromCodePage, unsigned toCodePage, std::string_view text);

// How many iconv descriptors the calling thread has opened: conversions keep theirs for reuse,
// so after the first conversion between two code pages this stays put.
size_t CodePageDescriptorsOpened();

// Shorthands: ANSI <-> UTF-8.
std::string AnsiToUtf8(std::string_view text);
std::string Utf8ToAnsi(std::string_view text);

// ---------------------------------------------------------------------------------------------
// Multibyte characters (double-byte code pages such as 949, 932, 936, 950)
// ---------------------------------------------------------------------------------------------

// Whether the byte starts a double-byte character in the code page.
bool IsLeadByte(unsigned char c, unsigned codePage);
// Whether the byte starts a double-byte character in the ANSI code page.
inline bool IsLeadByte(unsigned char c)
{
    return IsLeadByte(c, GetAnsiCodePage());
}

// First occurrence of the byte c that is a whole character (never a trail byte); null when none.
const char* FindChar(const char* text, int c);
// First whole-character byte from the set; null when none.
const char* FindAnyOf(const char* text, const char* set);
// Case mapping of one byte as the runtime's multibyte case functions do it (ASCII letters only;
// lead and trail bytes are left alone by the callers' byte-by-byte use).
int CharToUpper(int c);
int CharToLower(int c);

} // namespace Platform
