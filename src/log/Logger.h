// The back end behind the logging front door (core/Log.h): levels, callbacks and the hand-over
// to the background log writer. Code reports through LogError and its siblings; a logger of its
// own (tests, benchmarks) is written to with Log(logger, level, category, format, ...).
#pragma once

#include "core/Log.h"
#include "platform/Compiler.h"

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>

namespace Tarn
{

class LogWriter;

// A log level's settings: on or off, the time prefix in the file, and its name.
struct LogState
{
    int flags = 0; // bit 0: on; bit 1: time prefix in the file
    std::string name;
};

using LogCallback = std::function<void(int level, const std::string& category, const char* message)>;

// The key under which SetDebugOutput registers its callback.
constexpr int DEBUG_OUTPUT_KEY = 2;
// A formatted message holds at most LOG_MESSAGE_BUFFER - 1 characters; longer ones are cut.
constexpr size_t LOG_MESSAGE_BUFFER = 8192;

class Logger
{
public:
    Logger(); // with its own log writer, no levels, no folder, not started
    virtual ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Levels belong to start-up: add them before other threads log.
    bool Add(const LogState& state, int level, int period);
    bool WriteFile(const char* message, int level, const std::string& category);
    // An empty callback is refused (false): calling it would throw out of every log call.
    bool RegisterCallback(int key, LogCallback callback);
    bool RemoveCallback(int key);
    void SetDebugOutput(bool on);
    bool IsEnabled(int level) const;
    const LogState* GetLogState(int level) const;
    bool LogText(int level, const std::string& category, const char* message);

    LogWriter& Writer() { return *writer_; }

protected:
    void RunCallbacks(int level, const std::string& category, const char* message) const;

    std::unique_ptr<LogWriter> writer_;
    std::map<int, LogState> levels_;
    // Callbacks may come and go while other threads log (tests do it), hence the lock.
    mutable std::shared_mutex callbacksLock_;
    std::map<int, LogCallback> callbacks_;
    std::atomic<size_t> callbackCount_{0}; // lets a logger without callbacks skip the lock
};

// The one process-wide logger with the levels debug (off), info, error and alaram, writing
// under ".\Log\" (or the per-user state folder when that cannot be created).
class TarnLogger : public Logger
{
public:
    static TarnLogger& Instance();
    // Called before the first Instance(): log under the per-user state folder only, never under
    // the current folder (programs such as the tools, run from wherever their caller stands).
    static void UseUserStateFolderOnly();
    // Called before the first Instance(): the game's name, which names its folder under the
    // per-user state folder. Until then it is the program's name. A name that is empty, "." or
    // "..", or holds a path separator is refused (false) and the name stays as it was.
    static bool SetGameName(const std::string& name);
    static const std::string& GameName();
    ~TarnLogger() override;

private:
    TarnLogger();
};

// Sets the writer's folder to the first of these that can be created: the primary folder, then
// userStateDir + "\<gameName>\Log\" (each skipped when empty). Returns the folder used,
// empty when neither could be created. With the primary folder in use, the other one is where the
// writer moves when no file can be opened in it.
std::string UseLogFolder(LogWriter& writer, const std::string& primary, const std::string& userStateDir,
                         const std::string& gameName);

// The debugger-output line: "YYYY-MM-DD hh:mm:ss [level:category] message\n" (local time now).
std::string DebugOutputText(int level, const std::string& category, const char* message);

// The result of the logging call; callers ignore it.
struct LogResult
{
};

// Logs one printf-formatted line at the level under the category (dropped when the level is off).
LogResult Log(Logger& logger, int level, const std::string& category, const char* format, ...)
    TARN_PRINTF(4, 5);
// The same with the values already gathered; formats only when the level is on.
void LogV(Logger& logger, int level, const char* category, const char* format, va_list arguments);

// Sets the text attributes of the standard-output console (ANSI colours here); unused by the game.
void SetConsoleColor(unsigned short attributes);

} // namespace Tarn
