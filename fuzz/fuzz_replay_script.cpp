// libFuzzer target: bytes read as an olvane-replay script (parse only, no game), every command's
// fields read; a refusal names a line of the script and prints no control byte.
#include "FuzzSupport.h"
#include "ReplayScript.h"

#include <algorithm>

namespace
{

// Relative, with no component "..", whichever separator the game's paths use.
bool StaysInside(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    size_t start = 0;
    while (start <= name.size())
    {
        const size_t end = std::min(name.find_first_of("/\\", start), name.size());
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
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
