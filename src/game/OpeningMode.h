// OpeningMode (mode 0): reveals the story one line per second, shows a fading prompt and leaves
// for the setting mode as soon as Enter is down.
#pragma once

#include "view/Mode.h"

#include <cstdint>

namespace OV
{

class OpeningMode : public TarnView::Mode
{
public:
    static constexpr int32_t NUMBER = 0;
    static constexpr uint32_t STEP_MILLISECONDS = 1000;

    explicit OpeningMode(TarnView::Direct2D* renderer);

    void Draw(float frameTime) override;
    void DrawSprites(float) override {}
    void Update(float frameTime) override;
    void Enter() override {}
    void Leave() override {}

    int32_t GetShownCount() const { return shownCount_; }

    // The reveal clock and the prompt alpha are process-wide: they survive the mode's activations.
    static uint8_t GetPromptAlpha();
    // Back to the state of a fresh process: no reveal step taken yet, alpha 255 (tests).
    static void ResetProcessState();

private:
    void RevealNextLines();

    int32_t shownCount_ = 0;
};

} // namespace OV
