// A replay script: the commands of olvane-replay, read and checked before the game starts, each
// with the line it came from.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Replay
{

enum class CommandKind
{
    Wait,       // number: frames
    KeyDown,    // number: virtual-key code
    KeyUp,      // number: virtual-key code
    MouseMove,  // number, second: x, y
    MouseDown,  // number: 0 left, 1 right
    MouseUp,    // number: 0 left, 1 right
    MouseWheel, // number: +1 or -1
    Char,       // number: character code
    ImeCompose, // text: UTF-8
    ImeCommit,  // text: UTF-8
    ImeEnd,
    FocusLost,
    FocusGained,
    State,
    Screenshot, // text: file name under the output folder
    Close,
    FaultNull,
    FaultRaise, // text, number
    FaultStack,
    FaultHeap,        // a double free
    Overlay,          // number: 1 on, 0 off
    Reload,           // the game's files saved since the start or the last reload, applied now
    Replace,          // text: a game file, with: the file put over it (both inside the game's folder)
    WindowSize,       // number, second: the client area's width and height
    WindowFullScreen, // number: 1 full screen, 0 windowed
    PadDown,          // text: the controller button's name
    PadUp,            // text: the controller button's name
    PadAxis,          // text: the axis's name, number: its value
};

struct Command
{
    CommandKind kind = CommandKind::Wait;
    int line = 0;
    int64_t number = 0;
    int64_t second = 0;
    std::string text;
    std::string with;
};

struct ParseError
{
    int line = 0;
    std::string reason;
};

class ReplayScript
{
public:
    // A script longer than this is refused unread: scripts are typed or recorded, never this large.
    static constexpr uintmax_t MAX_SCRIPT_BYTES = 64u << 20;

    // The whole file; nothing, with the reason, for anything but a readable regular file within
    // the size limit.
    static std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string& reason);

    // The commands of the whole text; the first bad line stops the reading with its reason.
    static std::optional<ReplayScript> Parse(const std::string& text, ParseError& error);

    const std::vector<Command>& Commands() const { return commands_; }

    // The virtual-key code of a key name: RETURN SPACE ESCAPE LEFT UP RIGHT DOWN, a letter, or a
    // code in decimal; nothing for other names.
    static std::optional<unsigned> KeyCode(const std::string& name);

    // The window sizes a script may ask for (a playable size, one X11 and SDL accept).
    static constexpr int64_t MIN_WINDOW_SIDE = 160;
    static constexpr int64_t MAX_WINDOW_SIDE = 16384;

private:
    std::vector<Command> commands_;
};

} // namespace Replay
