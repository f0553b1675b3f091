// The game's start-up, loop step and shut-down.
#include "game/Main.h"

#include "core/Log.h"
#include "excel/DataLoader.h"
#include "game/GameMode.h"
#include "game/NextUpdate.h"
#include "game/OpeningMode.h"
#include "game/SettingMode.h"

#include <memory>

namespace
{

// Reported with the failed table load, as the game has always done.
constexpr int DATA_LOAD_FAILURE_MARK = 39;

} // namespace

Main::Main(const std::string& name, const std::string& commandLine) : EnvironmentManager(name, commandLine) {}

bool Main::Constructer()
{
    // The renderer comes first, as the font is loaded into its FreeType object; a failure in any
    // of these three steps ends the start-up.
    if (!renderer_.Init(name_, kFramesPerSecond))
    {
        Tarn::LogError("%s DirectX Init Failed.", "Main::Constructer");
        return false;
    }
    if (!renderer_.GetFreeType2().LoadFont(kFontFile))
    {
        Tarn::LogError("DirectX::LoadFont() Failed");
        return false;
    }
    if (!TarnExcel::DataLoader::Instance().Load())
    {
        Tarn::LogError("%s, %d", "Main::Constructer", DATA_LOAD_FAILURE_MARK);
        return false;
    }
    // Not fatal: the game runs on, and Process skips the reload because IsWatching stays false.
    if (watchFiles_ && !liveReload_.Start())
    {
        Tarn::LogError("%s Watching the game's folders failed.", "Main::Constructer");
    }
    if (watchFiles_)
    {
        liveReload_.Check(); // what the overlay shows until the first reload
    }
    // Captures this object, so Destructer takes the callback out again. Whether the overlay shows
    // is asked at each call.
    renderer_.SetOverlay(
        [this]
        {
            if (overlay_.IsShown())
            {
                overlay_.Draw(renderer_, liveReload_);
            }
        });
    // Created before a mode becomes active, because the setting and game modes reach the party
    // through its GetInstance.
    gameManager_.Reset(new OV::GameManager);
    RegisterModes();
    renderer_.GetModeManager()->Active(OV::OpeningMode::NUMBER);
    Tarn::LogAlarm("%s Start %s Success", "Main::Constructer", name_.c_str());
    Run();
    return true;
}

void Main::RegisterModes()
{
    TarnView::ModeManager* modes = renderer_.GetModeManager();
    modes->Register(std::make_unique<OV::OpeningMode>(&renderer_));
    modes->Register(std::make_unique<OV::SettingMode>(&renderer_));
    modes->Register(std::make_unique<OV::GameMode>(&renderer_));
    OV::RunScheduledActionsBeforeUpdates(*modes);
}

void Main::Process()
{
    if (watchFiles_ && liveReload_.IsWatching())
    {
        // Before the frame, so that files just saved are already in use when it is drawn; the
        // overlay observes the renderer after the frame.
        liveReload_.Apply(renderer_.GetTextureManager());
    }
    renderer_.Frame();
    overlay_.Observe(renderer_);
}

void Main::Destructer()
{
    Tarn::LogAlarm("%s %s", "Main::Destructer", name_.c_str());
    renderer_.SetOverlay(nullptr);
    // Deletes the party and its characters. The game mode's hero points to one of them, so no
    // frame may run after this.
    gameManager_.Reset();
}
