// The command line as a set of switches /key or /key:value, keys compared without case.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tarn
{

class CommandLineInfo
{
public:
    // Reads the switches of a command line given without the program name; other tokens are skipped.
    static CommandLineInfo Parse(const std::string& text);
    // The same from tokens already split (a program's arguments): each token is taken whole,
    // quotes and blanks included.
    static CommandLineInfo FromTokens(const std::vector<std::string>& tokens);

    // Logs the missing key once per call and returns false when it is absent.
    bool HasKey(const std::string& key) const;
    // The value of the key; a missing key is added with an empty value.
    std::string& GetString(const std::string& key);
    // The value read as an integer as atoi reads it; 0 for a missing key, which is then added.
    int GetInt(const std::string& key);
    size_t RemoveKey(const std::string& key);

    // Every switch, keys lower-cased.
    const std::unordered_map<std::string, std::string>& Values() const { return values_; }

private:
    std::unordered_map<std::string, std::string> values_;
};

} // namespace Tarn
