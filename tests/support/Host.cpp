// The host-independent half of the test host helpers.
#include "support/Host.h"

#include <cstdlib>

namespace TestHost
{

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name)
{
    // The old value is copied, because the pointer from getenv may not survive the change made
    // below. An unset variable leaves old_ empty, which the destructor turns into a removal; one
    // set to an empty string is restored as such.
    if (const char* old = std::getenv(name))
    {
        old_ = old;
    }
    SetEnvironment(name, value);
}

ScopedEnvironment::~ScopedEnvironment()
{
    SetEnvironment(name_.c_str(), old_ ? old_->c_str() : nullptr);
}

std::vector<std::string> SplitArguments(std::string_view line)
{
    std::vector<std::string> arguments;
    std::string current;
    // Kept apart from current so that an empty quoted word still counts: a '' b gives three
    // arguments, the middle one empty.
    bool inWord = false;
    char quote = 0;
    for (size_t i = 0; i < line.size(); ++i)
    {
        const char c = line[i];
        if (quote != 0)
        {
            // Within double quotes a backslash escapes only the four characters listed below: "\$"
            // gives $, but "\n" keeps its backslash. Within single quotes it is an ordinary
            // character.
            if (c == quote)
                quote = 0;
            else if (quote == '"' && c == '\\' && i + 1 < line.size() &&
                     std::string_view("\"\\$`").find(line[i + 1]) != std::string_view::npos)
                current += line[++i];
            else
                current += c;
        }
        else if (c == ' ' || c == '\t' || c == '\n')
        {
            if (inWord)
                arguments.push_back(std::move(current));
            current.clear();
            inWord = false;
            continue;
        }
        else if (c == '\'' || c == '"')
            quote = c;
        else if (c == '\\' && i + 1 < line.size())
            current += line[++i];
        else
            current += c;
        inWord = true;
    }
    if (inWord)
        arguments.push_back(std::move(current));
    return arguments;
}

} // namespace TestHost
