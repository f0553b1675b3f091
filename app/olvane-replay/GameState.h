// The `state` line of olvane-replay: key=value pairs read from the running game.
#pragma once

#include <cstdint>
#include <string>

class Main;

namespace Replay
{

// Numbers in decimal; texts in UTF-8 with blanks as %20 (and % as %25); `-` for a value that
// does not exist yet.
std::string StateLine(Main& game, uint64_t frame);

// Blank, percent and control characters written as %XX; an empty text as `-`.
std::string EscapeText(const std::string& utf8);

} // namespace Replay
