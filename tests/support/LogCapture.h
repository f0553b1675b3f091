// Collects the log lines of a logger through a callback for as long as it lives (tests).
// Each capture takes its own callback key from 1000 up; key 2 belongs to the debugger output.
#pragma once

#include "log/Logger.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace TarnTest
{

struct LogLine
{
    int level = 0;
    std::string category;
    std::string message;
};

class LogCapture
{
public:
    explicit LogCapture(Tarn::Logger& logger = Tarn::TarnLogger::Instance())
        : logger_(logger), key_(NextKey())
    {
        logger_.RegisterCallback(key_, [this](int level, const std::string& category, const char* message)
                                 { Add(level, category, message); });
    }
    ~LogCapture() { logger_.RemoveCallback(key_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const
    {
        std::lock_guard<std::mutex> hold(lock_);
        return lines_;
    }

    std::vector<std::string> Messages() const
    {
        std::lock_guard<std::mutex> hold(lock_);
        std::vector<std::string> messages;
        for (const LogLine& line : lines_)
        {
            messages.push_back(line.message);
        }
        return messages;
    }

    // Lines whose message contains the text.
    size_t Count(const std::string& text) const
    {
        std::lock_guard<std::mutex> hold(lock_);
        size_t count = 0;
        for (const LogLine& line : lines_)
        {
            count += line.message.find(text) != std::string::npos;
        }
        return count;
    }

    bool Contains(const std::string& text) const { return Count(text) > 0; }

    // Lines whose message is exactly the text.
    size_t CountExact(const std::string& text) const
    {
        std::lock_guard<std::mutex> hold(lock_);
        return std::count_if(lines_.begin(), lines_.end(),
                             [&](const LogLine& line) { return line.message == text; });
    }

    void Clear()
    {
        std::lock_guard<std::mutex> hold(lock_);
        lines_.clear();
    }

private:
    static int NextKey()
    {
        static std::atomic<int> next{1000};
        return next++;
    }

    void Add(int level, const std::string& category, const char* message)
    {
        std::lock_guard<std::mutex> hold(lock_);
        lines_.push_back({level, category, message});
    }

    Tarn::Logger& logger_;
    const int key_;
    mutable std::mutex lock_;
    std::vector<LogLine> lines_;
};

} // namespace TarnTest
