// String utilities over the standard library and the platform's code-page conversions.
#include "core/StringUtil.h"

#include "platform/system/System.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Tarn
{

namespace
{

// Shared by the three pair splits: drops the one character at pos. A separator at the very end is
// fine, as substr accepts a start equal to the size: "a=" cut at 1 gives ("a", "").
std::pair<std::string, std::string> SplitAt(const std::string& text, std::string::size_type pos)
{
    if (pos == std::string::npos)
    {
        return {text, std::string()};
    }
    return {text.substr(0, pos), text.substr(pos + 1)};
}

// Maps the single-byte characters; a double-byte character is copied whole, since its trail byte
// may equal an ASCII letter and changing it would make a different character.
template <typename Map> std::string MapBytes(const std::string& text, Map map)
{
    std::string result = text;
    for (size_t i = 0; i < result.size(); ++i)
    {
        // The unsigned cast keeps bytes from 0x80 up from turning negative where char is signed.
        const auto byte = static_cast<unsigned char>(result[i]);
        if (Platform::IsLeadByte(byte))
        {
            // Moves onto the trail byte, and the loop's own increment then passes it. A lead byte
            // that ends the text just ends the loop.
            ++i;
        }
        else
        {
            result[i] = static_cast<char>(map(byte));
        }
    }
    return result;
}

} // namespace

std::string ToUtf8(const std::u16string& wide)
{
    return Platform::WideToMultiByte(Platform::CP_UTF8_CODEPAGE, wide).text;
}

std::u16string FromUtf8(const std::string& utf8)
{
    return Platform::MultiByteToWide(Platform::CP_UTF8_CODEPAGE, utf8).text;
}

double ToDouble(const std::string& text, double fallback)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    // strtod leaves end at begin when it converted nothing, which tells "abc" (the fallback) from
    // "0". Text after the number is ignored, so "12abc" gives 12.
    return end == begin ? fallback : value;
}

int ToInt(const std::string& text, int fallback)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin)
    {
        return fallback;
    }
    // Out-of-range numbers saturate instead of wrapping around.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

bool IsNumeric(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789.-") == std::string::npos;
}

std::string TrimLeft(const std::string& text, const std::string& characters)
{
    const auto first = text.find_first_not_of(characters);
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string TrimRight(const std::string& text, const std::string& characters)
{
    const auto last = text.find_last_not_of(characters);
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string Trim(const std::string& text, const std::string& characters)
{
    return TrimLeft(TrimRight(text, characters), characters);
}

// Tokens are appended; what the vector already holds stays.
void Tokenize(const std::string& text, const std::string& delimiters, std::vector<std::string>& tokens)
{
    if (delimiters.empty())
    {
        tokens.push_back(text);
        return;
    }
    // Trimming first means that no empty token arises at either end: ",,a,,b," becomes "a,,b" and
    // gives "a" and "b".
    const std::string trimmed = Trim(text, delimiters);
    if (trimmed.empty())
    {
        tokens.emplace_back();
        return;
    }
    std::string::size_type start = 0;
    while (start != std::string::npos)
    {
        const auto end = trimmed.find_first_of(delimiters, start);
        tokens.push_back(trimmed.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // Skips the whole run of delimiters, so start is again on a token's first character. After
        // the last token end is npos, the search from there finds nothing and the loop stops.
        start = trimmed.find_first_not_of(delimiters, end);
    }
}

// Each character of delimiters counts by itself, not the string as a whole. With "=", "k=v=w"
// gives ("k", "v=w") here and ("k=v", "w") from SplitLast.
std::pair<std::string, std::string> SplitFirst(const std::string& text, const std::string& delimiters)
{
    return SplitAt(text, text.find_first_of(delimiters));
}

std::pair<std::string, std::string> SplitLast(const std::string& text, const std::string& delimiters)
{
    return SplitAt(text, text.find_last_of(delimiters));
}

std::pair<std::string, std::string> SplitAtChar(const std::string& text, char character)
{
    return SplitAt(text, text.find(character));
}

int EraseLast(std::string& text, char character)
{
    const auto pos = text.rfind(character);
    if (pos == std::string::npos)
    {
        return -1;
    }
    text.erase(pos, 1);
    return static_cast<int>(pos);
}

// The separator goes to neither part: "data/maps/a.txt" gives "data/maps" and "a.txt", while
// "data/maps/" leaves the name empty.
void SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    const auto pos = path.find_last_of("\\/");
    folder = pos == std::string::npos ? std::string() : path.substr(0, pos);
    name = pos == std::string::npos ? path : path.substr(pos + 1);
}

void SplitEvery(const std::string& text, size_t length, std::vector<std::string>& pieces)
{
    if (length == 0)
    {
        // At least 1, since a step of zero would never end the loop for a non-empty text. An empty
        // text appends no piece.
        length = std::max<size_t>(text.size(), 1);
    }
    for (size_t start = 0; start < text.size(); start += length)
    {
        // substr stops at the end of the text, so "abcdefg" by 3 gives "abc", "def" and "g".
        pieces.push_back(text.substr(start, length));
    }
}

std::string ToUpper(const std::string& text)
{
    return MapBytes(text, Platform::CharToUpper);
}

std::string ToLower(const std::string& text)
{
    return MapBytes(text, Platform::CharToLower);
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    // An empty string is found at every position, so the loop below would never end.
    if (what.empty())
    {
        return;
    }
    // The search resumes behind the inserted text, so replacing "a" with "aa" in "aba" gives
    // "aabaa" and ends.
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size()))
    {
        text.replace(pos, what.size(), with);
    }
}

std::string Replaced(const std::string& text, const std::string& what, const std::string& with)
{
    std::string copy = text;
    ReplaceAll(copy, what, with);
    return copy;
}

std::string Join(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        joined += (i == 0 ? std::string() : separator) + parts[i];
    }
    return joined;
}

bool EndsWith(const std::string& suffix, const std::string& text)
{
    return text.ends_with(suffix);
}

bool StartsWith(const std::string& prefix, const std::string& text)
{
    return text.starts_with(prefix);
}

// Walks both strings once and, on a mismatch, goes back to the last asterisk only; earlier ones
// need no second try, as their shortest match leaves the most text for the rest. For "aab" and
// "*ab" the asterisk first takes nothing, "b" fails against the second "a", then it takes one byte
// and "ab" matches.
bool WildcardMatch(const std::string& text, const std::string& pattern)
{
    const std::string t = ToLower(text);
    const std::string p = ToLower(pattern);
    size_t ti = 0;
    size_t pi = 0;
    size_t starPattern = std::string::npos; // pattern position after the last asterisk
    size_t starText = 0;                    // text position that asterisk will try next
    while (ti < t.size())
    {
        if (pi < p.size() && p[pi] == '*')
        {
            // An asterisk at the end of the pattern takes whatever text is left.
            if (++pi == p.size())
            {
                return true;
            }
            starPattern = pi;
            // The asterisk starts with an empty run, as ti stays where it is; its first retry
            // would begin one byte later.
            starText = ti + 1;
        }
        else if (pi < p.size() && (p[pi] == '?' || p[pi] == t[ti]))
        {
            ++pi;
            ++ti;
        }
        else if (starPattern != std::string::npos)
        {
            pi = starPattern;
            // Lets the asterisk take one more byte and matches the pattern after it afresh.
            // starText grows with each retry, so the loop ends.
            ti = starText++;
        }
        else
        {
            return false;
        }
    }
    // The text is used up, so only asterisks, which can match nothing, may remain. An empty text
    // thus matches "*" but not "?".
    while (pi < p.size() && p[pi] == '*')
    {
        ++pi;
    }
    return pi == p.size();
}

} // namespace Tarn
