// printf for the logs: the C library's text for every conversion but the pointer, which reads as
// on Linux on every host, so that a log line is the same wherever it was written.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace Tarn
{

// "(nil)" for null, else "0x" and lowercase hex; flags ("-+ #0"), width and precision (-1: none)
// as glibc applies them to a pointer.
std::string PointerText(const std::string& flags, int width, int precision, const void* pointer);

// vsnprintf's contract: at most size - 1 characters and a NUL in buffer, the length the whole text
// would have, or a negative number when a conversion cannot be printed.
int PrintfText(char* buffer, size_t size, const char* format, va_list arguments);

} // namespace Tarn
