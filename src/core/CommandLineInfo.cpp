// Command-line parsing: tokens split at blanks outside double quotes, then /key[:value] switches.
#include "core/CommandLineInfo.h"

#include "core/Log.h"
#include "core/StringUtil.h"

#include <cstdlib>
#include <vector>

namespace Tarn
{

namespace
{

// Turns a command line into a map of lower-cased keys and answers lookups on it. Parse splits the
// text and hands the tokens to FromTokens, which keeps those starting with a slash. Each lookup
// lower-cases its key in the same way. GetString, and GetInt through it, insert a missing key, so
// HasKey finds it afterwards.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Quotes are dropped and only switch blanks on or off as separators: /a:"x y"z becomes the single
// token /a:x yz. An unclosed quote runs to the end of the text.
std::vector<std::string> SplitTokens(const std::string& text)
{
    std::vector<std::string> tokens;
    std::string token;
    bool quoted = false;
    for (const char c : text)
    {
        if (c == '"')
        {
            quoted = !quoted;
        }
        else if (IsBlank(c) && !quoted)
        {
            if (!token.empty())
            {
                tokens.push_back(std::move(token));
            }
            // A moved-from string has unspecified contents, so it is emptied before the next
            // token.
            token.clear();
        }
        else
        {
            token += c;
        }
    }
    if (!token.empty())
    {
        tokens.push_back(std::move(token));
    }
    return tokens;
}

} // namespace

CommandLineInfo CommandLineInfo::Parse(const std::string& text)
{
    return FromTokens(SplitTokens(text));
}

CommandLineInfo CommandLineInfo::FromTokens(const std::vector<std::string>& tokens)
{
    CommandLineInfo info;
    for (const std::string& token : tokens)
    {
        if (token.empty() || token.front() != '/')
        {
            continue;
        }
        auto [key, value] = SplitFirst(token, ":");
        // A repeated switch overwrites the earlier one: /W:1 /w:2 leaves w with 2.
        info.values_[ToLower(key.substr(1))] = std::move(value);
    }
    return info;
}

bool CommandLineInfo::HasKey(const std::string& key) const
{
    if (values_.contains(ToLower(key)))
    {
        return true;
    }
    LogError("%s Find Failed. Key[%s]", "Tarn::CommandLineInfo::HasKey", key.c_str());
    return false;
}

std::string& CommandLineInfo::GetString(const std::string& key)
{
    return values_[ToLower(key)];
}

int CommandLineInfo::GetInt(const std::string& key)
{
    return ToInt(GetString(key), 0);
}

size_t CommandLineInfo::RemoveKey(const std::string& key)
{
    return values_.erase(ToLower(key));
}

} // namespace Tarn
