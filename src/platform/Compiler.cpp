// Type names read back through the C++ runtime's demangler.
#include "platform/Compiler.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Platform
{

std::string ReadableTypeName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

} // namespace Platform
