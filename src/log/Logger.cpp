// The logger: levels, callbacks, formatting into a stack buffer and the hand-over to the writer.
#include "log/Logger.h"

#include "core/CrashHandler.h"
#include "core/Directory.h"
#include "core/Paths.h"
#include "core/RecentLogLines.h"
#include "core/Seh.h"
#include "log/LogWriter.h"
#include "log/PrintfText.h"
#include "log/TimeText.h"
#include "platform/system/System.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace Tarn
{
namespace
{

// The global logger while its constructor runs, for that thread only: what the constructor
// calls (adding levels, creating the folder, starting the writer) may log through Instance.
thread_local TarnLogger* t_constructing = nullptr;
bool g_userStateFolderOnly = false;

// The game's name (TarnLogger::SetGameName), the program's until the game sets one.
std::string& GameNameStore()
{
    static std::string name = ModuleName();
    return name;
}

constexpr int kAllFlags = -1;
// Records prepared up front: a burst of this many lines needs no allocation (about 1 MB).
constexpr size_t kReservedRecords = 4096;

void WriteDebugOutput(int level, const std::string& category, const char* message)
{
    std::fputs(DebugOutputText(level, category, message).c_str(), stderr);
}

// Formats into a stack buffer (a longer message is cut) and hands the text on.
void FormatAndLog(Logger& logger, int level, const std::string& category, const char* format,
                  va_list arguments)
{
    char message[LOG_MESSAGE_BUFFER];
    if (PrintfText(message, sizeof message, format, arguments) < 0)
    {
        message[0] = '\0';
    }
    logger.LogText(level, category, message);
}

void WriteToTarnLogger(int level, const char* category, const char* format, va_list arguments)
{
    LogV(TarnLogger::Instance(), level, category, format, arguments);
}

void FeedRecentLogLines(int level, const std::string& category, const char* message)
{
    RecentLogLines::Instance().Add(level, category, message);
}

void SetUpForCrashReports()
{
    TarnLogger::Instance().RegisterCallback(CRASH_LOG_CALLBACK_KEY, &FeedRecentLogLines);
}

bool InstallHooks()
{
    SetLogOutputFunction(&WriteToTarnLogger);
    SetCrashLogSetup(&SetUpForCrashReports);
    return true;
}

} // namespace

// The front door's lines reach the global logger from the first one on, before anything has asked
// for the logger by name, and the crash handling can ready it. log/CMakeLists.txt makes every
// program that links the logger keep this.
extern "C" const bool tarn_logger_output_installed = InstallHooks();

// ---------------------------------------------------------------------------------------------
// Logger
// ---------------------------------------------------------------------------------------------

Logger::Logger() : writer_(std::make_unique<LogWriter>())
{
    writer_->SetFailureReporter([this](int level, const std::string& category, const char* message)
                                { RunCallbacks(level, category, message); });
}

Logger::~Logger()
{
    // The writer thread reads the levels and runs the callbacks (its failure reports, and the
    // global logger's own calls) until it has ended and what is still queued is written.
    writer_->Shutdown();
    {
        std::unique_lock<std::shared_mutex> hold(callbacksLock_);
        callbacks_.clear();
        callbackCount_.store(0);
    }
    levels_.clear();
}

bool Logger::Add(const LogState& state, int level, int period)
{
    if (levels_.count(level))
    {
        RaiseExceptionWithInfo("Tarn::Logger::Add", 0, 0);
        return false;
    }
    if (!writer_->AddLogFileInfo(ModuleName(), state.name, level, period))
    {
        return false;
    }
    return levels_.emplace(level, state).second;
}

bool Logger::WriteFile(const char* message, int level, const std::string& category)
{
    const LogState* state = GetLogState(level);
    if (!state)
    {
        Log(*this, LOG_INFO, "INFO", "%s NULL == pLogState [%u]", "Tarn::Logger::WriteFile",
            static_cast<unsigned>(level));
        return false;
    }
    if (!(state->flags & LOG_FLAG_ON) || LogWriter::IsWritingOnThisThread())
    {
        return false;
    }
    return writer_->Enqueue(LogRecordView{state->flags, level, category, message, Platform::GetLocalTime()});
}

bool Logger::RegisterCallback(int key, LogCallback callback)
{
    if (!callback)
    {
        return false;
    }
    std::unique_lock<std::shared_mutex> hold(callbacksLock_);
    if (!callbacks_.emplace(key, std::move(callback)).second)
    {
        hold.unlock();
        RaiseExceptionWithInfo("Tarn::Logger::RegisterCallback", 0, 0);
        return false;
    }
    callbackCount_.store(callbacks_.size());
    return true;
}

bool Logger::RemoveCallback(int key)
{
    std::unique_lock<std::shared_mutex> hold(callbacksLock_);
    if (callbacks_.erase(key) == 0)
    {
        hold.unlock();
        RaiseExceptionWithInfo("Tarn::Logger::RemoveCallback", 0, 0);
        return false;
    }
    callbackCount_.store(callbacks_.size());
    return true;
}

void Logger::SetDebugOutput(bool on)
{
    if (on)
    {
        RegisterCallback(DEBUG_OUTPUT_KEY, &WriteDebugOutput);
        return;
    }
    std::unique_lock<std::shared_mutex> hold(callbacksLock_);
    callbacks_.erase(DEBUG_OUTPUT_KEY);
    callbackCount_.store(callbacks_.size());
}

bool Logger::IsEnabled(int level) const
{
    const LogState* state = GetLogState(level);
    return state && (state->flags & LOG_FLAG_ON);
}

const LogState* Logger::GetLogState(int level) const
{
    const auto found = levels_.find(level);
    return found == levels_.end() ? nullptr : &found->second;
}

bool Logger::LogText(int level, const std::string& category, const char* message)
{
    if (!IsEnabled(level))
    {
        return false;
    }
    RunCallbacks(level, category, message);
    WriteFile(message, level, category);
    return true;
}

void Logger::RunCallbacks(int level, const std::string& category, const char* message) const
{
    if (callbackCount_.load(std::memory_order_relaxed) == 0)
    {
        return;
    }
    std::shared_lock<std::shared_mutex> hold(callbacksLock_);
    for (const auto& [key, callback] : callbacks_)
    {
        callback(level, category, message);
    }
}

// ---------------------------------------------------------------------------------------------
// TarnLogger
// ---------------------------------------------------------------------------------------------

TarnLogger& TarnLogger::Instance()
{
    if (t_constructing)
    {
        return *t_constructing;
    }
    static TarnLogger instance;
    return instance;
}

TarnLogger::TarnLogger()
{
    t_constructing = this;
    Add({0, "debug"}, LOG_DEBUG, 4);
    Add({kAllFlags, "info"}, LOG_INFO, 4);
    Add({kAllFlags, "error"}, LOG_ERROR, 8);
    Add({kAllFlags, "alaram"}, LOG_ALARM, 8);
    const std::string primary = g_userStateFolderOnly ? std::string() : ".\\Log\\";
    const std::string folder =
        UseLogFolder(*writer_, primary, Platform::UserStateDir(), Platform::UserFolderName(GameName()));
    writer_->Reserve(kReservedRecords);
    writer_->Start();
    if (!primary.empty() && folder != primary)
    {
        Log(*this, LOG_ALARM, "ALARM", "%s Log folder [%s] cannot be created, logging to [%s]",
            "Tarn::TarnLogger::TarnLogger", primary.c_str(), folder.c_str());
    }
    t_constructing = nullptr;
}

TarnLogger::~TarnLogger() = default;

void TarnLogger::UseUserStateFolderOnly()
{
    g_userStateFolderOnly = true;
}

bool TarnLogger::SetGameName(const std::string& name)
{
    // The name becomes one folder under the state folder, never a way out of it.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
    {
        return false;
    }
    GameNameStore() = name;
    return true;
}

const std::string& TarnLogger::GameName()
{
    return GameNameStore();
}

// ---------------------------------------------------------------------------------------------
// Free functions
// ---------------------------------------------------------------------------------------------

std::string UseLogFolder(LogWriter& writer, const std::string& primary, const std::string& userStateDir,
                         const std::string& gameName)
{
    const std::string fallback =
        userStateDir.empty() ? std::string() : userStateDir + "\\" + gameName + "\\Log\\";
    if (!primary.empty() && writer.SetFolder(primary))
    {
        writer.SetFallbackFolder(fallback); // for a folder that exists but takes no files
        return primary;
    }
    if (!fallback.empty() && writer.SetFolder(fallback))
    {
        return fallback;
    }
    return {};
}

std::string DebugOutputText(int level, const std::string& category, const char* message)
{
    return DateTimeText() + " [" + std::to_string(level) + ":" + category + "] " + message + "\n";
}

LogResult Log(Logger& logger, int level, const std::string& category, const char* format, ...)
{
    if (!logger.IsEnabled(level))
    {
        return {};
    }
    va_list arguments;
    va_start(arguments, format);
    FormatAndLog(logger, level, category, format, arguments);
    va_end(arguments);
    return {};
}

void LogV(Logger& logger, int level, const char* category, const char* format, va_list arguments)
{
    if (!logger.IsEnabled(level))
    {
        return;
    }
    FormatAndLog(logger, level, category, format, arguments);
}

void SetConsoleColor(unsigned short attributes)
{
    // Console attribute bits: 1 blue, 2 green, 4 red, 8 intensity (foreground).
    static const int kAnsiColour[8] = {30, 34, 32, 36, 31, 35, 33, 37};
    const int colour = kAnsiColour[attributes & 7] + ((attributes & 8) ? 60 : 0);
    std::printf("\x1b[%dm", colour);
    std::fflush(stdout);
}

} // namespace Tarn
