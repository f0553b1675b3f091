// A game's settings as the player left them: named values in an XML file of the player's own,
// read once at the start and written back whole (never half) when they changed.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace Tarn
{

class SettingsStore
{
public:
    // What a settings file may hold; a file past these is not one of ours.
    static constexpr size_t MAX_FILE_BYTES = 64 * 1024;
    static constexpr size_t MAX_ENTRIES = 256;
    static constexpr size_t MAX_NAME_BYTES = 64;
    static constexpr size_t MAX_VALUE_BYTES = 1024;

    // $XDG_CONFIG_HOME/GAME/FILE, else ~/.config/GAME/FILE (ANSI, backslashes); empty when
    // neither is known.
    static std::string DefaultPath(const std::string& game, const std::string& file = "settings.xml");

    explicit SettingsStore(std::string path) : path_(std::move(path)) {}

    // Reads the file. A missing file leaves the defaults without a word; a damaged or foreign one
    // is reported in one log line and leaves the defaults too (false then).
    bool Load();
    // Writes the values when one changed since the load or the last save: the file is replaced
    // whole, its folder made first. False, with the reason logged, when that fails.
    bool Save();
    // Why the last Save failed, naming the file ("settings file [...] cannot be saved: ..."), for
    // the player to see; empty after one that succeeded.
    const std::string& SaveProblem() const { return saveProblem_; }

    std::optional<std::string> Get(const std::string& name) const;
    // The value as a whole number within [low, high]; the fallback for anything else.
    int GetInt(const std::string& name, int fallback, int low, int high) const;
    bool GetBool(const std::string& name, bool fallback) const;

    // Names and values within the limits above; false (nothing kept) otherwise.
    bool Set(const std::string& name, const std::string& value);
    bool SetInt(const std::string& name, int value) { return Set(name, std::to_string(value)); }
    bool SetBool(const std::string& name, bool value) { return Set(name, value ? "1" : "0"); }

    bool Changed() const { return changed_; }
    const std::string& Path() const { return path_; }
    const std::map<std::string, std::string>& Values() const { return values_; }

private:
    // Why the text is not a settings file, empty when it is one (the values are then taken).
    std::string Read(const std::string& text);

    bool SaveFailed(const std::string& why);

    std::string path_;
    std::string saveProblem_;
    std::map<std::string, std::string> values_;
    bool changed_ = false;
};

} // namespace Tarn
