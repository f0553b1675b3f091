// Whether this test program runs under AddressSanitizer, which owns the fault signals and reserves
// far more address space than a program's memory limit allows: tests of those skip under it.
#pragma once

namespace TarnTest
{

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderSanitizer = true;
#else
constexpr bool kUnderSanitizer = false;
#endif
#else
constexpr bool kUnderSanitizer = false;
#endif

} // namespace TarnTest
