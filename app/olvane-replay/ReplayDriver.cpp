// Playing the commands: input goes through the same roads as real input (SDL events or posted
// messages), frames run one per clock step, faults are handed to the next frame's update.
#include "ReplayDriver.h"

#include "GameState.h"
#include "core/EnvironmentManager.h"
#include "core/FaultInjection.h"
#include "core/Seh.h"
#include "core/WindowUtil.h"
#include "game/Main.h"
#include "game/NextUpdate.h"
#include "platform/ime/ImeInput.h"
#include "platform/system/Files.h"
#include "platform/system/System.h"
#include "platform/window/ContentScaling.h"
#include "platform/window/Gamepad.h"
#include "platform/window/Messages.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WindowMessages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <system_error>
#include <utility>

namespace Replay
{
namespace
{

// The clock's time after `frame` frames, in microseconds: whole periods never drift, so 60 frames
// are exactly one second of tick count.
int64_t FrameTimeMicroseconds(uint64_t frame)
{
    const int64_t fps = static_cast<int64_t>(Main::kFramesPerSecond);
    // Adding fps / 2 rounds to the nearest microsecond. At 60 frames a second, frames 1, 2 and 3
    // fall at 16667, 33333 and 50000, so the steps between them are 16667, 16666 and 16667 and no
    // error piles up.
    return (static_cast<int64_t>(frame) * 1000000 + fps / 2) / fps;
}

Platform::MouseButton Button(int64_t number)
{
    return number == 0 ? Platform::MouseButton::Left : Platform::MouseButton::Right;
}

} // namespace

ReplayDriver::ReplayDriver(std::vector<Command> commands, Platform::ManualClock& clock,
                           std::filesystem::path outDir, std::ostream& stateOut)
    : commands_(std::move(commands)), clock_(clock), outDir_(std::move(outDir)), stateOut_(stateOut)
{
}

int ReplayDriver::PendingLine() const
{
    // While frames are owed, the wait they belong to was already taken and next_ stands one past
    // it, so the unfinished command is the one before.
    if (framesOwed_ > 0)
        return commands_[next_ - 1].line;
    return next_ < commands_.size() ? commands_[next_].line : 0;
}

// A pass gives the game at most one thing to react to, a frame or an input, and returns so that
// the loop can handle it before the next command. Commands that need no answer from the game run
// on in the same pass.
void ReplayDriver::OnIdle()
{
    game_ = static_cast<Main*>(Tarn::EnvironmentManager::GetInstance());
    if (!game_)
        return;
    if (!started_)
    {
        // The frame timer starts counting in this pass: time moved before it would be lost.
        started_ = true;
        // Files saved from now on wait for the script's reload, whenever the system reports them.
        const bool reloads =
            std::any_of(commands_.begin(), commands_.end(),
                        [](const Command& command) { return command.kind == CommandKind::Reload; });
        if (reloads && !game_->GetLiveReload().Start())
            Fail(commands_.front(), "cannot watch the game's folders for the reload");
        return;
    }
    if (timing_)
        timing_->FrameEnded();
    // Whatever the last frame left in the accumulator, the next frame comes only from the clock.
    game_->GetRenderer().ResetFrameTimer();
    if (closed_)
    {
        WatchShutdown();
        return;
    }
    if (framesOwed_ > 0)
    {
        // Counted down before the frame runs, because RunOneFrame takes framesOwed_ == 0 as the
        // sign of a wait's last frame.
        --framesOwed_;
        RunOneFrame();
        return;
    }
    while (next_ < commands_.size())
    {
        // next_ moves on before the command runs, so that Fail can set it to the end without this
        // loop undoing that.
        const Command& command = commands_[next_++];
        if (command.kind == CommandKind::Wait)
        {
            // wait 3 sets 3 here, runs the first frame in this pass with 2 still owed, and leaves
            // the other two to the next two passes.
            framesOwed_ = command.number;
            if (framesOwed_ > 0)
            {
                --framesOwed_;
                RunOneFrame();
                return;
            }
            continue;
        }
        // A command that returns false may still have failed, and Fail closes the game; closed_
        // catches that.
        if (Execute(command) || closed_)
            return;
    }
    CloseGame();
}

void ReplayDriver::RunOneFrame()
{
    // Reading the frame back costs: keep only the frames a screenshot will ask for.
    game_->GetRenderer().SetFrameCapture(framesOwed_ == 0 && ScreenshotFollows());
    if (timing_)
    {
        const TarnView::Mode* current = game_->GetRenderer().GetModeManager()->GetCurrent();
        timing_->FrameStarts(current ? current->GetNumber() : -1);
    }
    ++frames_;
    // The step is the difference of two rounded totals, not a rounded period, and moving the clock
    // by it is what lets the frame run. It comes last, after capture and timing are set up for
    // that frame.
    const int64_t step = FrameTimeMicroseconds(frames_) - FrameTimeMicroseconds(frames_ - 1);
    clock_.AdvanceMicroseconds(step);
}

bool ReplayDriver::ScreenshotFollows() const
{
    for (size_t i = next_; i < commands_.size(); ++i)
    {
        if (commands_[i].kind == CommandKind::Screenshot)
            return true;
        // The next wait that draws would replace the picture, so a screenshot after it is not this
        // frame's. With wait 2, state, wait 0, screenshot the search passes over the state and the
        // empty wait and finds the screenshot.
        if (commands_[i].kind == CommandKind::Wait && commands_[i].number > 0)
            return false;
    }
    return false;
}

bool ReplayDriver::Execute(const Command& command)
{
    switch (command.kind)
    {
    case CommandKind::State:
        stateOut_ << StateLine(*game_, frames_) << std::endl;
        return false;
    case CommandKind::Screenshot:
        Screenshot(command);
        return false;
    case CommandKind::Close:
        CloseGame();
        return true;
    case CommandKind::Overlay:
        game_->GetOverlay().SetShown(command.number != 0);
        return false;
    case CommandKind::Reload:
        game_->GetLiveReload().Apply(game_->GetRenderer().GetTextureManager());
        return false;
    case CommandKind::Replace:
        Replace(command);
        return false;
    case CommandKind::FaultNull:
    case CommandKind::FaultRaise:
    case CommandKind::FaultStack:
    case CommandKind::FaultHeap:
        ScheduleFault(command);
        return false;
    default:
        return Inject(command);
    }
}

// Returns true even when the input was refused: Fail has then closed the game, and the pass must
// end in both cases.
bool ReplayDriver::Inject(const Command& command)
{
    const Tarn::WindowHandle window = Tarn::WindowUtil::GetMainWindow();
    bool taken = false;
    switch (command.kind)
    {
    case CommandKind::KeyDown:
    case CommandKind::KeyUp:
        taken = Platform::SimulateKey(window, static_cast<unsigned>(command.number),
                                      command.kind == CommandKind::KeyDown);
        break;
    case CommandKind::MouseMove:
        // Remembered because the button commands carry no position: after mouse move 100 50, mouse
        // down left presses at 100, 50. Before the first move the position is 0, 0.
        mouseX_ = static_cast<int>(command.number);
        mouseY_ = static_cast<int>(command.second);
        taken = Platform::SimulateMouseMove(window, mouseX_, mouseY_);
        break;
    case CommandKind::MouseDown:
    case CommandKind::MouseUp:
        taken = Platform::SimulateMouseButton(window, Button(command.number),
                                              command.kind == CommandKind::MouseDown, 1, mouseX_, mouseY_);
        break;
    case CommandKind::MouseWheel:
        taken = Platform::SimulateWheel(window, static_cast<int>(command.number));
        break;
    case CommandKind::Char:
        taken = Platform::PostMessage(window, Platform::WM_CHAR, static_cast<uintptr_t>(command.number), 1);
        break;
    case CommandKind::ImeCompose:
        taken = Platform::ImeCompose(window, command.text);
        break;
    case CommandKind::ImeCommit:
        taken = Platform::ImeCommit(window, command.text);
        break;
    case CommandKind::ImeEnd:
        taken = Platform::ImeEnd(window);
        break;
    case CommandKind::FocusLost:
    case CommandKind::FocusGained:
        taken = Platform::SimulateFocus(window, command.kind == CommandKind::FocusGained);
        break;
    case CommandKind::WindowSize:
        taken = Platform::ResizeClient(window, static_cast<int>(command.number),
                                       static_cast<int>(command.second));
        break;
    case CommandKind::WindowFullScreen:
        taken = Platform::SetFullScreen(window, command.number != 0);
        break;
    case CommandKind::PadDown:
    case CommandKind::PadUp:
        taken = Platform::SimulatePadButton(command.text, command.kind == CommandKind::PadDown);
        break;
    case CommandKind::PadAxis:
        taken = Platform::SimulatePadAxis(command.text, static_cast<int>(command.number));
        break;
    default:
        break;
    }
    if (!taken)
        Fail(command, "the game's window did not take this input");
    return true;
}

// Nothing goes wrong here yet: the action is only queued and strikes inside an update of the game.
// State and screenshot commands between the fault and the next wait therefore still run.
void ReplayDriver::ScheduleFault(const Command& command)
{
    switch (command.kind)
    {
    case CommandKind::FaultNull:
        OV::RunInNextUpdate(Tarn::CauseNullDereference);
        break;
    case CommandKind::FaultStack:
        OV::RunInNextUpdate(Tarn::CauseStackOverflow);
        break;
    case CommandKind::FaultHeap:
        OV::RunInNextUpdate(Tarn::CauseDoubleFree);
        break;
    default:
        // FaultRaise, the only other kind Execute sends here. Text and number are copied into the
        // lambda, which runs after this call has returned.
        OV::RunInNextUpdate([text = command.text, value = static_cast<int>(command.number)]
                            { Tarn::RaiseWithInfo(text.c_str(), value); });
        break;
    }
}

void ReplayDriver::Screenshot(const Command& command)
{
    const std::filesystem::path file = outDir_ / Platform::OsFileSystemPath(command.text);
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (!game_->GetRenderer().SaveScreenshot(Platform::FromOsPath(Platform::OsPathOf(file))))
        Fail(command, "cannot write the screenshot " + Platform::OsPathOf(file) +
                          (frames_ == 0 ? " (no frame has been drawn yet: wait first)" : ""));
}

// Written beside the file and renamed over it, as editors save.
void ReplayDriver::Replace(const Command& command)
{
    const std::filesystem::path file = Platform::OsFileSystemPath(command.text);
    // In the same folder as the target, so the rename stays within one file system and can swap
    // the whole file at once, instead of writing into the game's file bit by bit.
    const std::filesystem::path saving = Platform::OsFileSystemPath(command.text + ".saving");
    std::error_code error;
    std::filesystem::copy_file(Platform::OsFileSystemPath(command.with), saving,
                               std::filesystem::copy_options::overwrite_existing, error);
    // Only a complete copy is renamed; a failed copy leaves the game's file as it was, and its
    // error is the one reported.
    if (!error)
        std::filesystem::rename(saving, file, error);
    if (error)
        Fail(command, "cannot replace " + command.text + " with " + command.with + ": " + error.message());
}

void ReplayDriver::Fail(const Command& command, const std::string& reason)
{
    if (failure_.empty())
        failure_ = "line " + std::to_string(command.line) + ": " + reason;
    // The game still shuts down the ordinary way; the rest of the script is dropped.
    next_ = commands_.size();
    // Finished() is true from here on, so the verdict has to look at Failure() before it.
    framesOwed_ = 0;
    CloseGame();
}

void ReplayDriver::CloseGame()
{
    if (closed_)
        return;
    closed_ = true;
    if (!Platform::SimulateCloseBox(Tarn::WindowUtil::GetMainWindow()))
        Platform::PostQuitMessage(0); // no window to close: end the loop directly
}

void ReplayDriver::WatchShutdown()
{
    // Counted in passes, not time, as the manual clock stands still after the close. Passes 1 to
    // 9999 return, and the 10000th ends the process.
    if (++passesSinceClose_ < CLOSE_PASS_LIMIT)
        return;
    // The loop still runs long after the close box: nothing ordinary will end it.
    std::cout.flush();
    std::fprintf(stderr, "olvane-replay: the game did not shut down after its close box\n");
    // _Exit runs no destructors and no exit handlers, so nothing of the stuck game can hold it up;
    // it need not flush streams either, hence the flush above.
    std::_Exit(1);
}

} // namespace Replay
