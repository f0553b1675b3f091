// libFuzzer target: bytes read as an olvane-replay script (parse only, no game), every command's
// fields read; a refusal names a line of the script and prints no control byte.
#include "FuzzSupport.h"
#include "ReplayScript.h"

#include <algorithm>
#include <filesystem>

namespace
{

// An independent reading of "inside the output folder": relative, and its normal form does
// not climb out (backslashes are separators to the game).
bool StaysInside(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::filesystem::path normal = std::filesystem::path(name).lexically_normal();
    return !name.empty() && normal.is_relative() && !normal.empty() && *normal.begin() != "..";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    Replay::ParseError error;
    const auto script = Replay::ReplayScript::Parse(text, error);
    if (!script)
    {
        Fuzz::Check(error.line >= 1 && error.line <= lines);
        Fuzz::Check(!error.reason.empty() && error.reason.size() < 1024);
        for (const char c : error.reason)
            Fuzz::Check(c >= 0x20 && c < 0x7f);
        return 0;
    }
    int previous = 0;
    uint64_t sum = 0;
    for (const Replay::Command& command : script->Commands())
    {
        Fuzz::Check(command.line > previous && command.line <= lines);
        previous = command.line;
        sum += static_cast<uint64_t>(command.number) + static_cast<uint64_t>(command.second) +
               command.text.size();
        if (command.kind == Replay::CommandKind::Wait)
            Fuzz::Check(command.number >= 0);
        if (command.kind == Replay::CommandKind::Screenshot)
            Fuzz::Check(StaysInside(command.text));
    }
    volatile uint64_t keep = sum;
    (void)keep;
    for (size_t i = 0; i + 1 < std::min<size_t>(size, 64); i += 7)
        Replay::ReplayScript::KeyCode(text.substr(i, 6));
    return 0;
}
