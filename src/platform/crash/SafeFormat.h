// printf-style formatting that a signal handler may use: no allocation, no locale, no locks.
// It knows the conversions crash reports need: d i u x X o c s p % with the flags '-' and '0',
// a width (or '*'), a precision for strings and the length modifiers hh h l ll z j t.
#pragma once

#include "platform/Compiler.h"

#include <cstdarg>
#include <cstddef>

namespace Platform
{

// Formats into `out` (always terminated when room > 0) and returns the length the whole text
// has, as vsnprintf does. An unknown conversion is copied as written.
int SafeFormatV(char* out, size_t room, const char* format, va_list args);
int SafeFormat(char* out, size_t room, const char* format, ...) TARN_PRINTF(3, 4);

} // namespace Platform
