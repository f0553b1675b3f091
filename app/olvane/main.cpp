// The game's program: joins the arguments into the command-line text and runs the game.
// OLVANE_CLOSE_AFTER_FRAMES=N closes the window through its close box after N frames (tests).
#include "game/Main.h"
#include "core/EnvironmentManager.h"
#include "core/WindowUtil.h"
#include "game/Entry.h"
#include "platform/window/Messages.h"
#include "platform/window/SimulatedInput.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

// The text the program would have been given on its command line: arguments with blanks quoted.
std::string CommandLineText(int argc, char** argv)
{
    std::string text;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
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

} // namespace

int main(int argc, char** argv)
{
    CloseAfterFramesWhenAsked();
    return OlvaneEntry(CommandLineText(argc, argv));
}
