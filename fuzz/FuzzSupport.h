// What the fuzz targets share: an invariant check that stops the run, and the fuzzer's bytes as a
// file for readers that only take a path. The runner starts each target in a work folder of its
// own, so relative names (and the logger's Log folder) stay there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iconv.h>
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

// Each conversion opens and closes its own iconv descriptor; when the last one of a code page
// closes, glibc unloads the code page's module, and the next input loads it again (a third of
// the tables target's time). One descriptor per code page held for the whole run keeps them.
inline const std::array<iconv_t, 8> kCodePageModulesKept = []
{
    constexpr const char* names[] = {"CP949", "EUC-KR", "CP932",  "CP936",
                                     "BIG5",  "JOHAB",  "CP1252", "UTF-16LE"};
    std::array<iconv_t, 8> kept{};
    for (size_t i = 0; i < kept.size(); ++i)
        kept[i] = iconv_open("UTF-8", names[i]);
    return kept;
}();

} // namespace Fuzz
