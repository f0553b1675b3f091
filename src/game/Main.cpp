// The game's start-up, loop step and shut-down. For now the game is one empty mode.
#include "game/Main.h"

#include "game/EmptyMode.h"
#include "log/Logger.h"

#include <memory>

Main::Main(const std::string& name, const std::string& commandLine) : EnvironmentManager(name, commandLine) {}

bool Main::Constructer()
{
    if (!renderer_.Init(name_, kFramesPerSecond))
    {
        Tarn::Log(Tarn::TarnLogger::Instance(), Tarn::LOG_ERROR, "ERROR", "%s DirectX Init Failed.",
                  "Main::Constructer");
        return false;
    }
    TarnView::ModeManager* modes = renderer_.GetModeManager();
    modes->Register(std::make_unique<OV::EmptyMode>(0, &renderer_));
    modes->Active(0);
    Tarn::Log(Tarn::TarnLogger::Instance(), Tarn::LOG_ALARM, "ALARM", "%s Start %s Success",
              "Main::Constructer", name_.c_str());
    Run();
    return true;
}

void Main::Process()
{
    renderer_.Frame();
}

void Main::Destructer()
{
    Tarn::Log(Tarn::TarnLogger::Instance(), Tarn::LOG_ALARM, "ALARM", "%s %s", "Main::Destructer",
              name_.c_str());
}
