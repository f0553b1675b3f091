// The opening: the story revealed from the tick count, the prompt fading by 5 per drawn frame.
#include "game/OpeningMode.h"

#include "core/KeyState.h"
#include "game/GameTexts.h"
#include "game/Screen.h"
#include "game/SettingMode.h"
#include "platform/system/System.h"
#include "platform/window/WindowMessages.h"
#include "view/Direct2D.h"

#include <optional>

namespace OV
{
namespace
{

constexpr int32_t LINE_SIZE = 20;
constexpr int32_t LINE_TOP = 20;
constexpr int32_t LINE_SPACING = 30;
constexpr TarnView::Point PROMPT_POSITION{600, 720};

struct ProcessState
{
    std::optional<uint32_t> lastStepTime; // set by the first Update of the process
    uint8_t promptAlpha = 255;
};

ProcessState& Shared()
{
    static ProcessState state;
    return state;
}

} // namespace

OpeningMode::OpeningMode(TarnView::Direct2D* renderer) : Mode(NUMBER, renderer)
{
    StoryLines(); // converted now, at start-up, rather than in the first frame
    OpeningPrompt();
}

void OpeningMode::Draw(float)
{
    const auto& lines = StoryLines();
    TarnView::Point position{0, LINE_TOP};
    for (int32_t i = 0; i < shownCount_; ++i, position.y += LINE_SPACING)
    {
        if (!lines[i].empty())
        {
            renderer_->DrawText(lines[i], position, LINE_SIZE, TEXT_COLOR);
        }
    }
    uint8_t& alpha = Shared().promptAlpha;
    renderer_->DrawText(OpeningPrompt(), PROMPT_POSITION, LINE_SIZE, uint32_t(alpha) << 24);
    // 255 occurs only once: from 0 the fade wraps to 251, and a wrap to 255 becomes 0.
    alpha = static_cast<uint8_t>(static_cast<uint8_t>(alpha - 5) % 255);
}

void OpeningMode::Update(float)
{
    if (Tarn::KeyState::IsDown(Platform::VK_RETURN))
    {
        ChangeMode(SettingMode::NUMBER);
    }
    RevealNextLines();
}

void OpeningMode::RevealNextLines()
{
    const uint32_t now = Platform::GetTickCount();
    std::optional<uint32_t>& last = Shared().lastStepTime;
    if (!last)
    {
        last = now;
    }
    // Unsigned, so a tick count that wrapped around still gives the right difference.
    if (now - *last < STEP_MILLISECONDS)
    {
        return;
    }
    ++shownCount_;
    if (shownCount_ >= static_cast<int32_t>(STORY_LINE_COUNT))
    {
        shownCount_ = static_cast<int32_t>(STORY_LINE_COUNT);
        return;
    }
    // A blank spacing line comes with the line before it.
    if (StoryLines()[shownCount_].empty())
    {
        ++shownCount_;
    }
    *last = now;
}

uint8_t OpeningMode::GetPromptAlpha()
{
    return Shared().promptAlpha;
}

void OpeningMode::ResetProcessState()
{
    Shared() = ProcessState{};
}

} // namespace OV
