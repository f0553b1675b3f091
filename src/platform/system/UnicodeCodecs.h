// Inside the platform layer only: UTF-8, UTF-16 and UTF-32 to and from UTF-16 text, with the
// replacements the POSIX host's conversions make, for a host whose own calls replace otherwise
// (or know no UTF-32). Invalid input becomes one `replacement` per unit that starts no character
// (one only for a character cut off by the end, which ends the input); a lone surrogate to encode
// becomes `replacement` bytes.
#pragma once

#include <string>
#include <string_view>

namespace Platform::Detail
{

// Whether the code page is one of these (65001, 1200, 1201, 12000, 12001).
bool IsUnicodeCodePage(unsigned codePage);

// Appends the text's characters to `out`; true when something was replaced.
bool DecodeUnicode(unsigned codePage, std::string_view bytes, char16_t replacement, std::u16string& out);
bool EncodeUnicode(unsigned codePage, std::u16string_view text, std::string_view replacement,
                   std::string& out);

// The length of the valid UTF-16 character at the start of text (1 or 2), 0 for a lone surrogate.
size_t Utf16CharacterLength(std::u16string_view text);

} // namespace Platform::Detail
