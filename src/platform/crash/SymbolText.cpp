// Symbol texts of crash reports.
#include "platform/crash/SymbolText.h"

#include <cstdlib>
#include <cxxabi.h>

namespace Platform
{

// Builds the text of a symbolised frame and turns mangled C++ names into readable ones.
std::string SymbolText(const std::string& function, const std::string& file, int line)
{
    if (function.empty() || file.empty())
    {
        return function;
    }
    return function + " at " + file + ":" + std::to_string(line);
}

std::string Demangle(const char* name)
{
    if (!name)
    {
        return {};
    }
    int status = 0;
    // The result is allocated with malloc, so it is copied into the string before being freed.
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string text = status == 0 && readable ? readable : name;
    std::free(readable);
    return text;
}

} // namespace Platform
