// The typed printf-style formatter: arguments carry their kind, and a conversion that does not
// fit its argument is refused (logged, and its text copied literally) instead of misread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Tarn
{

// One typed argument. Pointer kinds keep the caller's pointer: the text must outlive the call.
class FormatArg
{
public:
    enum Kind : int32_t
    {
        KIND_EMPTY = -1,
        KIND_INT = 1,
        KIND_UINT = 2,
        KIND_CHAR = 4,
        KIND_WCHAR = 8,
        KIND_INT64 = 16,
        KIND_UINT64 = 32,
        KIND_DOUBLE = 64,
        KIND_STRING = 128,
        KIND_WSTRING = 256,
        KIND_POINTER = 512,
    };

    FormatArg() = default;
    FormatArg(int value) : kind_(KIND_INT) { value_.i32 = value; }
    FormatArg(unsigned int value) : kind_(KIND_UINT) { value_.u32 = value; }
    // long is 64-bit on this platform, so it formats as a 64-bit integer.
    FormatArg(long value) : FormatArg(static_cast<long long>(value)) {}
    FormatArg(unsigned long value) : FormatArg(static_cast<unsigned long long>(value)) {}
    FormatArg(long long value) : kind_(KIND_INT64) { value_.i64 = value; }
    FormatArg(unsigned long long value) : kind_(KIND_UINT64) { value_.u64 = value; }
    // A char keeps its sign, as printf's own promotion keeps it.
    // NOLINTNEXTLINE(bugprone-signed-char-misuse)
    FormatArg(char value) : kind_(KIND_CHAR) { value_.i32 = value; }
    FormatArg(char16_t value) : kind_(KIND_WCHAR) { value_.u32 = value; }
    // A wide character is a code point: its bits as they are.
    // NOLINTNEXTLINE(bugprone-signed-char-misuse)
    FormatArg(wchar_t value) : kind_(KIND_WCHAR) { value_.u32 = static_cast<uint32_t>(value); }
    FormatArg(double value) : kind_(KIND_DOUBLE) { value_.d = value; }
    FormatArg(const char* value) : kind_(KIND_STRING) { value_.p = value; }
    FormatArg(const std::string& value) : FormatArg(value.c_str()) {}
    FormatArg(const char16_t* value) : kind_(KIND_WSTRING) { value_.p = value; }
    FormatArg(const std::u16string& value) : FormatArg(value.c_str()) {}
    FormatArg(const void* value) : kind_(KIND_POINTER) { value_.p = value; }
    FormatArg(std::nullptr_t) : FormatArg(static_cast<const void*>(nullptr)) {}
    // Wide text is UTF-16 (char16_t) in this program; a wchar_t string would be misread.
    FormatArg(const wchar_t*) = delete;

    int32_t Kind() const { return kind_; }
    bool IsEmpty() const { return kind_ == KIND_EMPTY; }

    int32_t AsInt() const { return value_.i32; }
    uint32_t AsUnsigned() const { return value_.u32; }
    int64_t AsInt64() const { return value_.i64; }
    double AsDouble() const { return value_.d; }
    const void* AsPointer() const { return value_.p; }

private:
    union Value
    {
        int32_t i32;
        uint32_t u32;
        int64_t i64;
        uint64_t u64;
        double d;
        const void* p;
    };
    Value value_{.u64 = 0};
    int32_t kind_ = KIND_EMPTY;
};

// Positions a caller does not fill stay empty FormatArgs, which count as not given.
std::string Format(const char* format);
std::string Format(const char* format, const FormatArg& a1);
std::string Format(const char* format, const FormatArg& a1, const FormatArg& a2);
std::string Format(const char* format, const FormatArg& a1, const FormatArg& a2, const FormatArg& a3,
                   const FormatArg& a4 = {});
std::string Format(const char* format, const FormatArg& a1, const FormatArg& a2, const FormatArg& a3,
                   const FormatArg& a4, const FormatArg& a5, const FormatArg& a6 = {},
                   const FormatArg& a7 = {}, const FormatArg& a8 = {});
std::string Format(const char* format, const FormatArg& a1, const FormatArg& a2, const FormatArg& a3,
                   const FormatArg& a4, const FormatArg& a5, const FormatArg& a6, const FormatArg& a7,
                   const FormatArg& a8, const FormatArg& a9, const FormatArg& a10 = {},
                   const FormatArg& a11 = {}, const FormatArg& a12 = {}, const FormatArg& a13 = {},
                   const FormatArg& a14 = {}, const FormatArg& a15 = {}, const FormatArg& a16 = {});

// The mask of argument kinds one conversion ("%-5.2lld") accepts; -1 when refused.
int32_t AcceptedKinds(const std::string& conversion);

// The text of one argument under one conversion; the conversion text itself when it is refused.
std::string FormatOne(const std::string& conversion, const FormatArg& arg);

} // namespace Tarn
