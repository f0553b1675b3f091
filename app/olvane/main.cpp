// The game's program: joins the arguments into the command-line text and runs the game.
// OLVANE_CLOSE_AFTER_FRAMES=N closes the window through its close box after N frames (tests).
// The switches (--help lists them) are read from a table in Options.cpp.
#include "game/Main.h"
#include "Options.h"
#include "SessionRecorder.h"
#include "core/EnvironmentManager.h"
#include "core/WindowUtil.h"
#include "game/ContentCheck.h"
#include "game/Entry.h"
#include "game/Random.h"
#include "log/Logger.h"
#include "platform/system/Files.h"
#include "platform/system/ProgramStart.h"
#include "platform/window/Messages.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/StartFailure.h"
#include "view/PlayerSettings.h"
#include "xml/SettingsStore.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace
{

// The text the program would have been given on its command line: arguments with blanks quoted.
std::string CommandLineText(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments)
    {
        if (!text.empty())
        {
            text += ' ';
        }
        const bool quote = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
        text += quote ? '"' + argument + '"' : argument;
    }
    return text;
}

void CloseAfterFramesWhenAsked()
{
    const char* value = std::getenv("OLVANE_CLOSE_AFTER_FRAMES");
    if (!value || !*value)
    {
        return;
    }
    const uint64_t frames = std::strtoull(value, nullptr, 10);
    Platform::SetMessageSource(
        [frames, closed = false]() mutable
        {
            auto* game = static_cast<Main*>(Tarn::EnvironmentManager::GetInstance());
            if (!closed && game && game->GetRenderer().GetFrameCount() >= frames)
            {
                closed = Platform::SimulateCloseBox(Tarn::WindowUtil::GetMainWindow());
            }
        });
}

// The recording's file as an absolute path (the game changes the current directory); an empty path
// when a relative file cannot be made absolute (the current folder cannot be read).
std::filesystem::path AbsoluteRecordFile(const std::string& file)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(Platform::OsFileSystemPath(file), error);
    return error ? std::filesystem::path() : absolute;
}

int Refuse(const std::string& reason)
{
    Platform::ReportStartFailure("olvane", reason);
    return kStartFailed;
}

// The errors the game logs while it starts: the first names the cause, the last the step that
// gave up.
class StartErrors
{
public:
    StartErrors()
    {
        Tarn::TarnLogger::Instance().RegisterCallback(
            LOG_KEY, [this](int level, const std::string&, const char* message) { Take(level, message); });
    }
    ~StartErrors() { Tarn::TarnLogger::Instance().RemoveCallback(LOG_KEY); }
    StartErrors(const StartErrors&) = delete;
    StartErrors& operator=(const StartErrors&) = delete;

    std::string Reason() const
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (first_.empty())
            return "the game did not start: its window cannot be opened";
        return "the game did not start: " + first_ + (last_ != first_ ? " ... " + last_ : std::string());
    }

private:
    static constexpr int LOG_KEY = 701;

    void Take(int level, const char* message)
    {
        if (level != Tarn::LOG_ERROR)
            return;
        std::lock_guard<std::mutex> hold(lock_);
        if (first_.empty())
            first_ = message;
        last_ = message;
    }

    mutable std::mutex lock_;
    std::string first_;
    std::string last_;
};

} // namespace

int main(int argc, char** argv)
{
    Tarn::TarnLogger::SetGameName("olvane");
    Platform::PrepareStandardStreams();
    std::string reason;
    const std::optional<OlvaneOptions> options =
        ReadOlvaneOptions(Platform::ProgramArguments(argc, argv), reason);
    if (!options)
    {
        std::cerr << "olvane: " << reason << '\n';
        return kBadCommandLine;
    }
    if (options->help || options->version)
    {
        std::cout << (options->help ? OlvaneHelp() : OlvaneVersion() + "\n");
        return 0;
    }
    if (options->checkFolder)
    {
        // The check writes its logs to the user's state folder, never into the checked one.
        Tarn::TarnLogger::UseUserStateFolderOnly();
        if (const std::string problem = options->checkFolder->empty() ? EnterGameFolder() : std::string();
            !problem.empty())
            return Refuse(problem);
        return OV::RunContentCheck(*options->checkFolder, std::cout, std::cerr);
    }
    std::optional<std::filesystem::path> recordFile;
    if (options->recordFile)
        recordFile = AbsoluteRecordFile(*options->recordFile);
    if (recordFile && recordFile->empty())
        return Refuse("cannot place the recording: the current folder cannot be read");
    // Before anything logs: outside its own folder the game would write its Log folder into the
    // caller's.
    if (const std::string problem = EnterGameFolder(); !problem.empty())
        return Refuse(problem);
    if (options->watch)
        Main::WatchFiles(true);
    StartErrors startErrors;
    CloseAfterFramesWhenAsked();
    // A recorded session keeps its seed, so that its replay draws the same cards.
    const uint32_t seed = Tarn::EnvironmentManager::StartSeed();
    SessionRecorder recorder(seed);
    if (recordFile)
    {
        OV::UseFixedSeed(seed);
        recorder.Start();
    }
    // The player's window, full screen and volume as last left; a damaged file only costs them.
    Tarn::SettingsStore settings(Tarn::SettingsStore::DefaultPath("olvane"));
    if (!settings.Path().empty())
        settings.Load();
    TarnView::ApplyPlayerSettings(settings, options->fullScreen);
    const int status = OlvaneEntry(CommandLineText(options->gameArguments));
    if (status == 0 && !settings.Path().empty())
    {
        TarnView::KeepPlayerSettings(settings);
        if (!settings.Save())
            std::cerr << "olvane: " << settings.SaveProblem() << '\n';
    }
    if (status != 0)
        return Refuse(startErrors.Reason());
    if (recordFile && !recorder.Write(Platform::OsPathOf(*recordFile), &reason))
    {
        std::cerr << "olvane: cannot write the recording " << Platform::OsPathOf(*recordFile) << ": "
                  << reason << '\n';
        return 1;
    }
    return status;
}
