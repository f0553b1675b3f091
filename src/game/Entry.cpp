// The entry: window class, application object, environment, and the end of it all.
#include "game/Entry.h"

#include "core/Directory.h"
#include "core/MiniDumper.h"
#include "core/WindowUtil.h"
#include "game/GameFolder.h"
#include "game/Main.h"
#include "game/Screen.h"
#include "ime/ImeDispatchers.h"
#include "log/Logger.h"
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

namespace
{

// An install's files are shared by every user and belong to the package, even when root plays: the
// game's logs and crash reports go to the user's state folder; on a host whose programs always
// write there, wherever the game runs from.
void KeepUserFilesApart()
{
    Tarn::TarnLogger::UseUserStateFolderOnly();
    const std::string state = Platform::UserStateDir();
    const std::string own = state + "\\" + Platform::UserFolderName("olvane");
    if (!state.empty() && Tarn::Directory::CreateDirectoryA(own))
    {
        Tarn::MiniDumper::Instance().UseFolder(own + "\\");
    }
}

} // namespace

std::string EnterGameFolder()
{
    const std::string executableFolder = Platform::ExecutableFolderOsPath();
    if (executableFolder.empty())
    {
        return "cannot find the game's folder: " + Platform::ErrorText(Platform::LastErrorNumber());
    }
    const OV::GameFolder folder = OV::FindGameFolder(executableFolder);
    Platform::UseDataFolder(folder.installed ? folder.path : std::string());
    if (folder.installed || !Platform::WritesLogsBesideItsFiles())
    {
        KeepUserFilesApart();
    }
    if (Platform::EnterDataFolder())
    {
        return {};
    }
    return "cannot enter the game's folder " + folder.path + ": " +
           Platform::ErrorText(Platform::LastErrorNumber());
}
