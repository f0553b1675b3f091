// The compiler's own words in one place: printf checks, branch hints and inlining.
// Everything else in the tree spells these through the macros below.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
// Lets the compiler check a printf-style call: format is argument number formatIndex (1-based,
// counting `this` in a member function), the values start at firstArgument.
#define TARN_PRINTF(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))
#define TARN_LIKELY(condition) __builtin_expect(!!(condition), 1)
#define TARN_NOINLINE __attribute__((noinline))
#else
#define TARN_PRINTF(formatIndex, firstArgument)
#define TARN_LIKELY(condition) (condition)
#define TARN_NOINLINE
#endif
