// How a symbolised frame reads in a crash report, on every host.
#pragma once

#include <string>

namespace Platform
{

// "Tarn::CauseNullDereference() at /src/core/FaultInjection.cpp:21"; the function alone without a
// file; empty without a function.
std::string SymbolText(const std::string& function, const std::string& file, int line);

// The readable form of a mangled C++ name; the name itself when it is not one (a C function).
std::string Demangle(const char* name);

} // namespace Platform
