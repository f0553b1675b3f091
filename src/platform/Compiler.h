// The compiler's own words in one place: printf checks, branch hints, inlining, the caller's
// address, a value hidden from the optimiser, and type names read back from the C++ runtime.
// Everything else in the tree spells these through the names below.
#pragma once

#include <string>
#include <typeinfo>

#if defined(__GNUC__) || defined(__clang__)
// Lets the compiler check a printf-style call: format is argument number formatIndex (1-based,
// counting `this` in a member function), the values start at firstArgument. GCC checks against the
// C99 formats the tree is built with on every host (%zu included), which "printf" would not mean
// where the C runtime is an older one.
#if defined(__clang__)
#define TARN_PRINTF(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))
#else
#define TARN_PRINTF(formatIndex, firstArgument)                                                              \
    __attribute__((format(gnu_printf, formatIndex, firstArgument)))
#endif
#define TARN_LIKELY(condition) __builtin_expect(!!(condition), 1)
#define TARN_NOINLINE __attribute__((noinline))
// The address the current function returns to.
#define TARN_RETURN_ADDRESS() __builtin_return_address(0)
// The optimiser may no longer assume anything about the variable's value from here on.
#define TARN_HIDE_FROM_OPTIMIZER(variable) asm volatile("" : "+r"(variable))
#else
#define TARN_PRINTF(formatIndex, firstArgument)
#define TARN_LIKELY(condition) (condition)
#define TARN_NOINLINE
#define TARN_RETURN_ADDRESS() nullptr
#define TARN_HIDE_FROM_OPTIMIZER(variable)
#endif

namespace Platform
{

// The type's name as the source spells it ("TarnExcel::ClassLoader"), or the runtime's own
// name for it when that cannot be read back.
std::string ReadableTypeName(const std::type_info& type);

} // namespace Platform
