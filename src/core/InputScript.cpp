// The input script: its reader, and its steps fed as SDL events to the main window.
#include "core/InputScript.h"

#include "core/Log.h"
#include "core/WindowUtil.h"
#include "platform/system/Files.h"
#include "platform/window/SimulatedInput.h"

#include <charconv>
#include <fstream>

namespace Tarn
{

namespace
{

// A script is typed by hand or recorded: a larger file is not one.
constexpr size_t MAX_SCRIPT_BYTES = 1 << 20;

// Succeeds only if the whole text is decimal digits that fit 64 bits: "12" gives 12, while "12a"
// stops at the "a" and fails, as do a sign, a leading space or an overflow.
bool ParseNumber(std::string_view text, uint64_t& value)
{
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    return failure == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The step of one line, or the reason it is not one.
std::string ParseLine(std::string_view line, InputStep& step)
{
    const size_t frameEnd = line.find(' ');
    // The test for a missing space comes first, so substr never takes npos as a length here.
    if (frameEnd == std::string_view::npos || !ParseNumber(line.substr(0, frameEnd), step.frame))
    {
        return "a line starts with its frame number and a space";
    }
    const std::string_view rest = line.substr(frameEnd + 1);
    const size_t actionEnd = rest.find(' ');
    step.action = std::string(rest.substr(0, actionEnd));
    // Only the first space after the action separates, so "5 commit a b" keeps the argument "a b";
    // without that space the argument is empty.
    step.argument = actionEnd == std::string_view::npos ? "" : std::string(rest.substr(actionEnd + 1));
    if (step.action == "down" || step.action == "up")
    {
        uint64_t code = 0;
        if (!ParseNumber(step.argument, code) || code > 255)
        {
            return "a key is a virtual-key code from 0 to 255";
        }
        return "";
    }
    if (step.action == "compose" || step.action == "commit")
    {
        return "";
    }
    return "no action '" + step.action + "' (down, up, compose, commit)";
}

// Relies on ParseLine having let through just four actions, so the last branch can only be
// "commit".
void Feed(const InputStep& step)
{
    const Platform::WindowHandle window = WindowUtil::GetMainWindow();
    bool fed = false;
    if (step.action == "down" || step.action == "up")
    {
        // ParseLine has checked the argument as a number up to 255, so stoul does not throw.
        fed = Platform::SimulateKey(window, std::stoul(step.argument), step.action == "down");
    }
    else if (step.action == "compose")
    {
        fed = Platform::SimulateTextEditing(window, step.argument, 0, 0);
    }
    else
    {
        fed = Platform::SimulateTextInput(window, step.argument);
    }
    if (!fed)
    {
        LogAlarm("Input script: frame %llu %s not fed (no window)",
                 static_cast<unsigned long long>(step.frame), step.action.c_str());
    }
}

} // namespace

bool ParseInputScript(std::string_view text, std::vector<InputStep>& steps, std::string& error)
{
    steps.clear();
    int number = 0;
    while (!text.empty())
    {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline leaves the text empty, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counts skipped lines too, so the number in an error matches the file.
        ++number;
        if (line.ends_with('\r'))
        {
            line.remove_suffix(1);
        }
        if (line.empty() || line.starts_with('#'))
        {
            continue;
        }
        InputStep step;
        std::string why = ParseLine(line, step);
        // Equal frames are allowed, but a smaller one is refused: FeedUpTo stops at the first
        // later frame and would hold back an earlier one behind it.
        if (why.empty() && !steps.empty() && step.frame < steps.back().frame)
        {
            why = "frame " + std::to_string(step.frame) + " comes before the line above";
        }
        if (!why.empty())
        {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        steps.push_back(std::move(step));
    }
    return true;
}

bool InputScript::Read(const std::string& path)
{
    std::ifstream file(Platform::OsFileSystemPath(path), std::ios::binary);
    // One byte above the limit tells a file of exactly 1,048,576 bytes, which is accepted, from a
    // larger one without reading the rest.
    std::string text(MAX_SCRIPT_BYTES + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(file.gcount()));
    std::string error;
    // A file shorter than the buffer sets the stream's fail bit, so bad() is tested instead.
    if (!file.is_open() || file.bad())
    {
        error = "cannot be read";
    }
    else if (text.size() > MAX_SCRIPT_BYTES)
    {
        error = "larger than 1 MiB";
    }
    else
    {
        ParseInputScript(text, steps_, error);
    }
    next_ = 0;
    if (!error.empty())
    {
        // Drops the steps parsed before the faulty line, so a refused script feeds nothing and
        // Done() is true.
        steps_.clear();
        LogError("Input script %s: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

void InputScript::FeedUpTo(uint64_t frame)
{
    // With steps at frames 3, 3 and 7, a call for frame 5 feeds the first two and leaves next_ at
    // 2. A step is passed once, even when feeding it failed.
    for (; next_ < steps_.size() && steps_[next_].frame <= frame; ++next_)
    {
        Feed(steps_[next_]);
    }
}

} // namespace Tarn
