// Collects the log lines of a test through a logger callback (main-thread logging only).
#pragma once

#include "log/Logger.h"

#include <algorithm>
#include <string>
#include <vector>

namespace TarnTest
{

// Gathers the log messages that arrive while a LogLines object lives, so that a test can compare
// them. The constructor registers a callback that appends to lines_, the destructor removes it,
// and the readers in between work on what has gathered since the start or the last Clear.
struct LogLine
{
    int level;
    std::string category;
    std::string text;
};

class LogLines
{
public:
    LogLines()
    {
        Tarn::TarnLogger::Instance().RegisterCallback(
            kKey,
            [this](int level, const std::string& category, const char* message) {
                lines_.push_back({level, category, message});
            });
    }
    ~LogLines() { Tarn::TarnLogger::Instance().RemoveCallback(kKey); }
    // The callback holds this object's address: a copy would gather nothing more, and its
    // destructor would remove the original's callback.
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    const std::vector<LogLine>& All() const { return lines_; }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const LogLine& line : lines_)
        {
            texts.push_back(line.text);
        }
        return texts;
    }
    size_t Count(const std::string& text) const
    {
        return std::count_if(lines_.begin(), lines_.end(),
                             [&](const LogLine& line) { return line.text == text; });
    }
    void Clear() { lines_.clear(); }

private:
    static constexpr int kKey = 0x5A1E;
    std::vector<LogLine> lines_;
};

} // namespace TarnTest
