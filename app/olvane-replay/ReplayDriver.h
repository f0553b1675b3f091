// ReplayDriver: plays a replay script into the running game. The message queue calls it whenever
// it is empty; it then feeds the next input, or moves the manual clock on by one frame period so
// that exactly one frame runs, and nothing else moves the clock.
#pragma once

#include "ReplayScript.h"
#include "ReplayTiming.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class Main;

namespace Platform
{
class ManualClock;
}

namespace Replay
{

class ReplayDriver
{
public:
    ReplayDriver(std::vector<Command> commands, Platform::ManualClock& clock, std::filesystem::path outDir,
                 std::ostream& stateOut);

    // The message source: runs while the game's queue is empty.
    void OnIdle();

    bool Started() const { return started_; }
    // Every command has run.
    bool Finished() const { return next_ == commands_.size() && framesOwed_ == 0; }
    // The line of the first command that has not run (0 when all have).
    int PendingLine() const;
    // Why the script could not be played, with the line; empty while all is well.
    const std::string& Failure() const { return failure_; }
    uint64_t Frames() const { return frames_; }
    // Measures every frame's real time when given (not owned).
    void SetTiming(ReplayTiming* timing) { timing_ = timing; }

    // Passes of the loop after the close box before the game counts as not shutting down.
    static constexpr int CLOSE_PASS_LIMIT = 10000;

private:
    void RunOneFrame();
    // Whether a screenshot is taken after the frames of the wait in progress (before the next one).
    bool ScreenshotFollows() const;
    // Runs the command; true when it handed input to the game, which the game takes first.
    bool Execute(const Command& command);
    bool Inject(const Command& command);
    void ScheduleFault(const Command& command);
    void Screenshot(const Command& command);
    void Replace(const Command& command);
    void Fail(const Command& command, const std::string& reason);
    void CloseGame();
    void WatchShutdown();

    std::vector<Command> commands_;
    size_t next_ = 0;
    int64_t framesOwed_ = 0;
    uint64_t frames_ = 0;
    Platform::ManualClock& clock_;
    std::filesystem::path outDir_;
    std::ostream& stateOut_;
    Main* game_ = nullptr;
    bool started_ = false;
    bool closed_ = false;
    int passesSinceClose_ = 0;
    int mouseX_ = 0;
    int mouseY_ = 0;
    std::string failure_;
    ReplayTiming* timing_ = nullptr;
};

} // namespace Replay
