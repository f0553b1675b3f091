// A scoped stopwatch: when it goes out of scope it logs its name, the elapsed milliseconds and a
// description, but only when the elapsed time reached its threshold.
#pragma once

#include "platform/Compiler.h"

#include <cstdint>
#include <string>

namespace Tarn
{

class Profiler
{
public:
    // The description is formatted printf-style now; the name is not copied (pass a literal).
    // No format attribute: call sites pass an empty description or a file path as the format.
    Profiler(const char* name, unsigned thresholdMs, const char* descriptionFormat, ...);
    virtual ~Profiler();
    Profiler(const Profiler&) = delete;
    Profiler& operator=(const Profiler&) = delete;

    // Milliseconds since construction, never negative.
    double Elapsed() const;
    // Logs one INFO line with the formatted text when the threshold is reached; false otherwise.
    bool Report(const char* format, ...) TARN_PRINTF(2, 3);

private:
    int64_t frequency_;
    int64_t start_;
    const char* name_;
    unsigned threshold_;
    std::string description_;
};

} // namespace Tarn
