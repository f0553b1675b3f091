// olvane's switch table and the reading of the arguments against it.
#include "Options.h"

#include "core/TarnVersion.h"
#include "platform/system/System.h"

#include <algorithm>
#include <functional>

namespace
{

// Reads olvane's arguments against one table of switches and writes the help from the same table,
// so a new row is both understood and listed. Each row names a switch, says whether it takes a
// value and carries the function that stores it in the options. The reader walks the arguments
// from left to right, looks each switch up, takes its value if it has one and calls that function;
// arguments that are not switches are collected for the game.
struct Switch
{
    const char* name;
    const char* value; // the value's name in the help, null for a switch without one
    bool valueOptional;
    const char* help;
    std::function<void(OlvaneOptions&, const std::string&)> apply;
};

const std::vector<Switch>& Switches()
{
    // Built at the first call and kept, so the pointers FindSwitch hands out stay valid.
    // --fullscreen and --windowed set the same field, which is why the last one given wins.
    static const std::vector<Switch> table = {
        {"--help", nullptr, false, "print this text and exit",
         [](OlvaneOptions& o, const std::string&) { o.help = true; }},
        {"--version", nullptr, false, "print the version and exit",
         [](OlvaneOptions& o, const std::string&) { o.version = true; }},
        {"--fullscreen", nullptr, false, "start in full screen (F11 or Alt+Enter toggles it)",
         [](OlvaneOptions& o, const std::string&) { o.fullScreen = true; }},
        {"--windowed", nullptr, false, "start in a window",
         [](OlvaneOptions& o, const std::string&) { o.fullScreen = false; }},
        {"--record", "FILE", false,
         "write the session's keys and cursor moves to FILE as an olvane-replay script",
         [](OlvaneOptions& o, const std::string& file) { o.recordFile = file; }},
        {"--watch", nullptr, false, "reload the game's files when they are saved, while it runs",
         [](OlvaneOptions& o, const std::string&) { o.watch = true; }},
        {"--check", "[FOLDER]", true,
         "check the game's files (or those in FOLDER) as tarn-check does, without a window, and exit",
         [](OlvaneOptions& o, const std::string& folder) { o.checkFolder = folder; }},
    };
    return table;
}

const Switch* FindSwitch(const std::string& name)
{
    for (const Switch& candidate : Switches())
        if (name == candidate.name)
            return &candidate;
    return nullptr;
}

bool LooksLikeSwitch(const std::string& argument)
{
    // A lone - is no switch and goes to the game, as do an empty argument and /key.
    return argument.size() > 1 && argument[0] == '-';
}

} // namespace

std::optional<OlvaneOptions> ReadOlvaneOptions(const std::vector<std::string>& arguments, std::string& reason)
{
    OlvaneOptions options;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        if (!LooksLikeSwitch(argument))
        {
            options.gameArguments.push_back(argument);
            continue;
        }
        const Switch* known = FindSwitch(argument == "-h" ? "--help" : argument);
        if (!known)
        {
            reason = "unknown switch '" + argument + "' (olvane --help lists them)";
            return std::nullopt;
        }
        std::string value;
        if (known->valueOptional)
        {
            // --check data takes data as the folder; in --check --watch the next argument is a
            // switch, so the value stays empty and --watch is read on its own.
            if (i + 1 < arguments.size() && !LooksLikeSwitch(arguments[i + 1]))
                value = arguments[++i];
        }
        else if (known->value)
        {
            // Only the end of the arguments counts as missing: --record --watch takes --watch as
            // the file name.
            if (i + 1 == arguments.size())
            {
                reason = std::string(known->name) + " needs a " + known->value;
                return std::nullopt;
            }
            value = arguments[++i];
        }
        known->apply(options, value);
    }
    return options;
}

std::string OlvaneHelp()
{
    std::string text = "usage: olvane [SWITCH]...\n\nPlays Olvane.\n\n";
    for (const Switch& entry : Switches())
    {
        std::string left =
            std::string("  ") + entry.name + (entry.value ? std::string(" ") + entry.value : "");
        // The help starts after 20 characters, or two blanks after a longer name. The --check row
        // with its [FOLDER] has 18 characters and is padded to exactly 20.
        left.resize(std::max<size_t>(left.size() + 2, 20), ' ');
        text += left + entry.help + "\n";
    }
    text += "\nOther arguments of the form /key or /key:value go to the game's command line.\n"
            "Settings are kept in " +
            Platform::UserConfigFileText("olvane", "settings.xml") +
            ".\n"
            "Exit status 0 after a clean shut-down, 1 when the game could not start, 2 for a bad\n"
            "command line.\n";
    return text;
}

std::string OlvaneVersion()
{
    return std::string("olvane ") + TARN_VERSION_STRING;
}
