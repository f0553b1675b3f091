// The entry: window class, application object, environment, and the end of it all.
#include "game/Entry.h"

#include "core/WindowUtil.h"
#include "game/Main.h"
#include "game/Screen.h"
#include "ime/ImeDispatchers.h"
#include "platform/system/System.h"
#include "view/EnvironmentDirectX.h"

#include <memory>

int OlvaneEntry(const std::string& commandLine)
{
    const std::string name = "Olvane";
    if (!Tarn::WindowUtil::RegisterWindowClass(0, name))
    {
        return kStartFailed;
    }
    // The renderer built with Main registers the input dispatchers: the IME ones must be known by then.
    InstallImeSupport();
    auto application = std::make_unique<Main>(name, commandLine);
    // Start returns once the main loop has ended or the start-up has failed.
    const bool ran = application->Start(new TarnView::EnvironmentDirectX(OV::SCREEN_RECT, name));
    application.reset();
    return ran ? 0 : kStartFailed;
}

std::string EnterGameFolder()
{
    if (Platform::EnterExecutableFolder())
    {
        return {};
    }
    const int error = Platform::LastErrorNumber();
    const std::string folder = Platform::ExecutableFolderOsPath();
    if (folder.empty())
    {
        return "cannot find the game's folder: " + Platform::ErrorText(error);
    }
    return "cannot enter the game's folder " + folder + ": " + Platform::ErrorText(error);
}
