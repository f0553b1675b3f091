// The log lines the data tables write (loaders, registry and their profiler scopes), without the
// lines other subsystems log meanwhile, such as the background log writer's own complaints.
#pragma once

#include "support/LogCapture.h"

#include <string>
#include <vector>

namespace TarnTest
{

inline bool IsTableLine(const std::string& message)
{
    return message.starts_with("TarnExcel::") || message.starts_with("Failed.") ||
           message.starts_with("Name=TarnExcel::");
}

inline std::vector<LogLine> TableLines(const LogCapture& capture)
{
    std::vector<LogLine> lines;
    for (const LogLine& line : capture.Lines())
    {
        if (IsTableLine(line.message))
            lines.push_back(line);
    }
    return lines;
}

// The messages of the tables' level-3 "ERROR" lines, in order.
inline std::vector<std::string> TableErrors(const LogCapture& capture)
{
    std::vector<std::string> messages;
    for (const LogLine& line : TableLines(capture))
    {
        if (line.level == Tarn::LOG_ERROR && line.category == "ERROR")
            messages.push_back(line.message);
    }
    return messages;
}

} // namespace TarnTest
