// The game's program: joins the arguments into the command-line text and runs the game.
// OLVANE_CLOSE_AFTER_FRAMES=N closes the window through its close box after N frames (tests).
// --record FILE writes the session's keys and cursor moves as an olvane-replay script.
#include "game/Main.h"
#include "SessionRecorder.h"
#include "core/EnvironmentManager.h"
#include "core/WindowUtil.h"
#include "game/Entry.h"
#include "game/Random.h"
#include "platform/window/Messages.h"
#include "platform/window/SimulatedInput.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace
{

// The text the program would have been given on its command line: arguments with blanks quoted.
std::string CommandLineText(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments)
    {
        if (!text.empty())
        {
            text += ' ';
        }
        const bool quote = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
        text += quote ? '"' + argument + '"' : argument;
    }
    return text;
}

void CloseAfterFramesWhenAsked()
{
    const char* value = std::getenv("OLVANE_CLOSE_AFTER_FRAMES");
    if (!value || !*value)
    {
        return;
    }
    const uint64_t frames = std::strtoull(value, nullptr, 10);
    Platform::SetMessageSource(
        [frames, closed = false]() mutable
        {
            auto* game = static_cast<Main*>(Tarn::EnvironmentManager::GetInstance());
            if (!closed && game && game->GetRenderer().GetFrameCount() >= frames)
            {
                closed = Platform::SimulateCloseBox(Tarn::WindowUtil::GetMainWindow());
            }
        });
}

// Takes "--record FILE" out of the arguments; the file as an absolute path (the game changes the
// current directory), nothing when the switch is absent.
std::optional<std::filesystem::path> TakeRecordFile(std::vector<std::string>& arguments)
{
    for (size_t i = 0; i + 1 < arguments.size(); ++i)
    {
        if (arguments[i] == "--record")
        {
            const std::filesystem::path file = std::filesystem::absolute(arguments[i + 1]);
            arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                            arguments.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            return file;
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::optional<std::filesystem::path> recordFile = TakeRecordFile(arguments);
    CloseAfterFramesWhenAsked();
    // A recorded session keeps its seed, so that its replay draws the same cards.
    const uint32_t seed = Tarn::EnvironmentManager::StartSeed();
    SessionRecorder recorder(seed);
    if (recordFile)
    {
        OV::UseFixedSeed(seed);
        recorder.Start();
    }
    const int status = OlvaneEntry(CommandLineText(arguments));
    std::string reason;
    if (recordFile && !recorder.Write(recordFile->string(), &reason))
    {
        std::cerr << "olvane: cannot write the recording " << recordFile->string() << ": " << reason << '\n';
        return status != 0 ? status : 1;
    }
    return status;
}
