// Main: the game's application object. Its start-up brings up the renderer, the font, the data
// tables, the game manager and the three modes; each loop step runs one renderer step; its
// shut-down logs and deletes the game manager.
#pragma once

#include "core/EnvironmentManager.h"
#include "core/OwnedPtr.h"
#include "game/DiagnosticsOverlay.h"
#include "game/GameManager.h"
#include "game/LiveReload.h"
#include "view/Direct2D.h"

#include <string>

class Main : public Tarn::EnvironmentManager
{
public:
    static constexpr float kFramesPerSecond = 60.0f;
    static constexpr const char* kFontFile = "NanumGothic.ttf";

    Main(const std::string& name, const std::string& commandLine);
    ~Main() override = default;

    bool Constructer() override;
    void Process() override;
    void Destructer() override;

    TarnView::Direct2D& GetRenderer() { return renderer_; }
    OV::LiveReload& GetLiveReload() { return liveReload_; }
    OV::DiagnosticsOverlay& GetOverlay() { return overlay_; }

    // Opts in to live reload, before the game starts: its folders are watched, and the files
    // saved there are applied at the start of every frame.
    static void WatchFiles(bool on) { watchFiles_ = on; }

private:
    void RegisterModes();

    TarnView::Direct2D renderer_;
    OV::LiveReload liveReload_;
    OV::DiagnosticsOverlay overlay_;
    inline static bool watchFiles_ = false;
    Tarn::OwnedPtr<OV::GameManager> gameManager_; // from the start-up until Destructer
};
