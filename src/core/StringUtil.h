// Small string utilities: UTF-8 conversions, numbers from text, trimming, splitting, joining,
// case conversion, replacing, prefix and suffix tests and wildcard matching.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Tarn
{

// UTF-16 to UTF-8 and back.
std::string ToUtf8(const std::u16string& wide);
std::u16string FromUtf8(const std::string& utf8);

// The number at the start of the text (leading blanks skipped); the fallback when there is none.
double ToDouble(const std::string& text, double fallback);
int ToInt(const std::string& text, int fallback);
// Digits, dots and minus signs only (so "-" and "1.2.3" count too); false for an empty text.
bool IsNumeric(const std::string& text);

// The text without the given characters at its start, its end, or both.
std::string TrimLeft(const std::string& text, const std::string& characters);
std::string TrimRight(const std::string& text, const std::string& characters);
std::string Trim(const std::string& text, const std::string& characters);

// Cuts the trimmed text at every run of delimiters; an empty or all-delimiter text gives one
// empty token.
void Tokenize(const std::string& text, const std::string& delimiters, std::vector<std::string>& tokens);

// (before, after) the first or last delimiter, which belongs to neither; (text, "") without one.
std::pair<std::string, std::string> SplitFirst(const std::string& text, const std::string& delimiters);
std::pair<std::string, std::string> SplitLast(const std::string& text, const std::string& delimiters);
// (before, after) the first occurrence of the character; (text, "") without one.
std::pair<std::string, std::string> SplitAtChar(const std::string& text, char character);

// Removes the last occurrence of the character; its former position, or -1 when there was none.
int EraseLast(std::string& text, char character);
// Splits at the last slash or backslash; without one the folder is empty.
void SplitPath(const std::string& path, std::string& folder, std::string& name);
// Appends the pieces of `length` bytes (the last may be shorter); a zero length takes the text whole.
void SplitEvery(const std::string& text, size_t length, std::vector<std::string>& pieces);

// Byte-by-byte case mapping of the ASCII letters; double-byte characters are left alone.
std::string ToUpper(const std::string& text);
std::string ToLower(const std::string& text);

// Replaces every occurrence, never rescanning inserted text; an empty `what` changes nothing.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with);
std::string Replaced(const std::string& text, const std::string& what, const std::string& with);

// The parts with the separator between each two.
std::string Join(const std::vector<std::string>& parts, const std::string& separator);
// Whether the text ends (starts) with the affix, which is the first argument.
bool EndsWith(const std::string& suffix, const std::string& text);
bool StartsWith(const std::string& prefix, const std::string& text);

// Case-insensitive match with '?' for one byte and '*' for any run of bytes.
bool WildcardMatch(const std::string& text, const std::string& pattern);

} // namespace Tarn
