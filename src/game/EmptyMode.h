// A mode that shows nothing and reacts to nothing: the game's screen until its modes exist.
#pragma once

#include "view/Mode.h"

namespace OV
{

class EmptyMode : public TarnView::Mode
{
public:
    using TarnView::Mode::Mode;

    void Draw(float) override {}
    void DrawSprites(float) override {}
    void Update(float) override {}
    void Enter() override {}
    void Leave() override {}
};

} // namespace OV
