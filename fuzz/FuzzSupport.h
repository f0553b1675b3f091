// What the fuzz targets share: an invariant check that stops the run, and the fuzzer's bytes as a
// file for readers that only take a path. The runner starts each target in a work folder of its
// own, so relative names (and the logger's Log folder) stay there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace Fuzz
{

inline void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Writes the bytes to a file named after the process (jobs run side by side) and returns its path.
inline const std::string& BytesAsFile(const uint8_t* data, size_t size, const std::string& extension)
{
    static const std::string path = "fuzz-input-" + std::to_string(getpid()) + extension;
    if (FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return path;
}

} // namespace Fuzz
