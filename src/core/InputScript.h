// Input for a scripted run of a game: lines "FRAME ACTION ARGUMENT" fed at their frame the way the
// system delivers input, as events through the window layer, so that a headless run can press
// keys and type with an input method.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tarn
{

// One line of an input script. Actions: "down CODE" and "up CODE" (a key by its virtual-key code),
// "compose TEXT" (an input method's open composition, UTF-8; empty ends it) and "commit TEXT"
// (the text it delivers).
struct InputStep
{
    uint64_t frame = 0;
    std::string action;
    std::string argument;
    bool operator==(const InputStep&) const = default;
};

// The steps of a script's text in order; a blank line or one starting with '#' is skipped. On a
// line it does not understand: false, and error says "line N: why".
bool ParseInputScript(std::string_view text, std::vector<InputStep>& steps, std::string& error);

class InputScript
{
public:
    // Reads and parses the file (UTF-8 path); false with a logged error line when it cannot.
    bool Read(const std::string& path);
    // Feeds every step whose frame has come to the main window, in order.
    void FeedUpTo(uint64_t frame);
    bool Done() const { return next_ == steps_.size(); }

private:
    std::vector<InputStep> steps_;
    size_t next_ = 0;
};

} // namespace Tarn
