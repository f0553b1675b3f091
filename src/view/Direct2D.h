// Direct2D: the 2D sprite renderer of the game, and the window messages that end the main loop.
#pragma once

#include "view/DirectX.h"

namespace TarnView
{

class Direct2D : public DirectX
{
public:
    // Registers the close, destroy and quit dispatchers, then the input dispatchers.
    Direct2D();
    ~Direct2D() override = default;

    void SetupRenderState() override;
    void SetupPresentParameters() override;
};

} // namespace TarnView
