// The front end of logging: levels, callbacks and the hand-over to the background log writer.
// Every subsystem reports through Log(TarnLogger::Instance(), level, category, format, ...).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace Tarn
{

class LogWriter;

// Level numbers and their category words, as every call site uses them.
enum LogLevel : int
{
    LOG_DEBUG = 0,
    LOG_INFO = 1,
    LOG_ALARM = 2,
    LOG_ERROR = 3,
};

struct LogState
{
    int flags = 0; // bit 0: on; bit 1: time prefix in the file
    std::string name;
};

using LogCallback = std::function<void(int level, const std::string& category, const char* message)>;

class Logger
{
public:
    Logger();
    virtual ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    bool Add(const LogState& state, int level, int period);
    bool WriteFile(const char* message, int level, const std::string& category);
    bool RegisterCallback(int key, LogCallback callback);
    bool RemoveCallback(int key);
    void SetDebugOutput(bool on);
    bool IsEnabled(int level) const;
    const LogState* GetLogState(int level) const;
    bool LogText(int level, const std::string& category, const char* message);

    LogWriter& Writer() { return *writer_; }

protected:
    LogWriter* writer_;
    std::map<int, LogState> levels_;
    std::map<int, LogCallback> callbacks_;
};

// The one process-wide logger with the levels debug (off), info, error and alaram.
class TarnLogger : public Logger
{
public:
    static TarnLogger& Instance();
    ~TarnLogger() override;

private:
    TarnLogger();
};

// The result of the logging call; callers ignore it.
struct LogResult
{
};

LogResult Log(Logger& logger, int level, const std::string& category, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Sets the text attributes of the standard-output console (ANSI colours here); unused by the game.
void SetConsoleColor(unsigned short attributes);

} // namespace Tarn
