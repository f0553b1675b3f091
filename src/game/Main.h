// Main: the game's application object. It starts the renderer and the modes, steps the renderer
// once per pass of the main loop and logs the shut-down.
#pragma once

#include "core/EnvironmentManager.h"
#include "view/Direct2D.h"

#include <string>

class Main : public Tarn::EnvironmentManager
{
public:
    Main(const std::string& name, const std::string& commandLine);
    ~Main() override = default;

    bool Constructer() override;
    void Process() override;
    void Destructer() override;

    TarnView::Direct2D& GetRenderer() { return renderer_; }

    static constexpr float kFramesPerSecond = 60.0f;

private:
    TarnView::Direct2D renderer_;
};
