// Idle CPU of the game: the real entry runs with its one mode for a few seconds of wall time, once
// with the waiting loop and once with the loop spinning; CPU time over wall time for each. Then the
// unchanged screens: the card screen and the map with the hero standing, reached by key presses,
// where frames run but nothing new is drawn or presented. Each result also splits the CPU time and
// the wake-ups (voluntary context switches) by thread, from /proc/self/task.
#include "core/EnvironmentManager.h"
#include "core/WindowUtil.h"
#include "game/Entry.h"
#include "game/Main.h"
#include "game/Screen.h"
#include "platform/window/Messages.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Window.h"
#include "platform/window/WindowMessages.h"
#include "view/Direct2D.h"
#include "view/EnvironmentDirectX.h"
#include "view/Mode.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr std::chrono::seconds kIdleTime{5};

// One thread's CPU time and wake-ups so far.
struct ThreadSample
{
    std::string name;
    uint64_t cpuNanoseconds = 0;
    uint64_t wakeUps = 0;
};
using ThreadSamples = std::map<long, ThreadSample>; // by thread id

// What one thread used over the measured time.
struct ThreadShare
{
    std::string name;
    double cpuPercent = 0.0;
    double wakeUpsPerSecond = 0.0;
};

std::string ReadFirstLine(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

uint64_t ReadStatusField(const std::filesystem::path& path, const std::string& field)
{
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind(field, 0) == 0)
        {
            return std::stoull(line.substr(field.size()));
        }
    }
    return 0;
}

ThreadSamples SampleThreads()
{
    ThreadSamples samples;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error))
    {
        const long id = std::stol(entry.path().filename().string());
        ThreadSample& sample = samples[id];
        sample.name = id == static_cast<long>(::getpid()) ? "main" : ReadFirstLine(entry.path() / "comm");
        std::istringstream(ReadFirstLine(entry.path() / "schedstat")) >> sample.cpuNanoseconds;
        sample.wakeUps = ReadStatusField(entry.path() / "status", "voluntary_ctxt_switches:");
    }
    return samples;
}

// Threads that ended before the end are left out; threads that started since count from zero.
std::vector<ThreadShare> ThreadShares(const ThreadSamples& before, const ThreadSamples& after, double seconds)
{
    std::vector<ThreadShare> shares;
    for (const auto& [id, end] : after)
    {
        const auto start = before.find(id);
        const ThreadSample begin = start != before.end() ? start->second : ThreadSample{};
        const double cpu = double(end.cpuNanoseconds - begin.cpuNanoseconds) / 1e9;
        const double wakeUps = double(end.wakeUps - begin.wakeUps);
        if (cpu > 0.0 || wakeUps > 0.0)
        {
            shares.push_back({end.name, 100.0 * cpu / seconds, wakeUps / seconds});
        }
    }
    return shares;
}

struct IdleShare
{
    double cpuSeconds = 0.0;
    double wallSeconds = 0.0;
    uint64_t frames = 0;
    uint64_t presented = 0;
    std::vector<ThreadShare> threads;
    double Percent() const { return wallSeconds > 0.0 ? 100.0 * cpuSeconds / wallSeconds : 0.0; }
};

std::map<std::string, IdleShare>& Results()
{
    static std::map<std::string, IdleShare> results;
    return results;
}

// A mode that shows nothing and reacts to nothing.
class EmptyMode : public TarnView::Mode
{
public:
    using TarnView::Mode::Mode;

    void Draw(float) override {}
    void DrawSprites(float) override {}
    void Update(float) override {}
    void Enter() override {}
    void Leave() override {}
};

// The loop alone: the same window, renderer loop and empty mode, but no device, so nothing is drawn.
class LoopOnly : public Tarn::EnvironmentManager
{
public:
    LoopOnly() : EnvironmentManager("Olvane", "") {}
    bool Constructer() override
    {
        renderer_.GetModeManager()->Register(std::make_unique<EmptyMode>(0, &renderer_));
        renderer_.GetModeManager()->Active(0);
        Run();
        return true;
    }
    void Process() override { renderer_.Frame(); }
    void Destructer() override {}
    TarnView::Direct2D& GetRenderer() { return renderer_; }

private:
    TarnView::Direct2D renderer_;
};

int RunLoopOnly()
{
    if (!Tarn::WindowUtil::RegisterWindowClass(0, "Olvane"))
    {
        return 0;
    }
    LoopOnly application;
    application.Start(new TarnView::EnvironmentDirectX(OV::SCREEN_RECT, "Olvane"));
    return 0;
}

int CurrentMode(TarnView::DirectX& renderer)
{
    const TarnView::Mode* mode = renderer.GetModeManager()->GetCurrent();
    return mode ? mode->GetNumber() : -1;
}

// Presses keys until the game shows the mode: Enter leaves the opening, Enter and Space held fill
// the party. True once the mode is there and the keys are up again.
bool GoToMode(TarnView::DirectX& renderer, int wanted)
{
    const Platform::WindowHandle window = Tarn::WindowUtil::GetMainWindow();
    const int mode = CurrentMode(renderer);
    const bool press = mode < wanted;
    Platform::SimulateKey(window, Platform::VK_RETURN, press);
    Platform::SimulateKey(window, Platform::VK_SPACE, press && mode == 1);
    return !press;
}

// Runs an application until kIdleTime has passed since its loop started (and since it showed the
// mode, for a mode above 0), then closes it by its close box.
template <typename Application> IdleShare RunIdle(int (*run)(), int mode = 0)
{
    using Clock = std::chrono::steady_clock;
    IdleShare share;
    bool started = false;
    bool closed = false;
    Clock::time_point wallStart;
    std::clock_t cpuStart = 0;
    uint64_t framesAtStart = 0;
    uint64_t presentedAtStart = 0;
    ThreadSamples threadsAtStart;
    Clock::time_point settled{};
    Platform::SetMessageSource(
        [&]
        {
            auto* game = static_cast<Application*>(Tarn::EnvironmentManager::GetInstance());
            if (closed || !game)
            {
                return;
            }
            if (!started && mode > 0)
            {
                if (!GoToMode(game->GetRenderer(), mode))
                    return;
                if (settled == Clock::time_point{})
                    settled = Clock::now();
                if (Clock::now() - settled < std::chrono::seconds(1))
                    return; // the last key's frames drawn
            }
            if (!started)
            {
                started = true;
                wallStart = Clock::now();
                cpuStart = std::clock();
                framesAtStart = game->GetRenderer().GetFrameCount();
                presentedAtStart = game->GetRenderer().GetPresentedFrames();
                threadsAtStart = SampleThreads();
                return;
            }
            if (Clock::now() - wallStart < kIdleTime)
            {
                return;
            }
            share.cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
            share.wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
            share.frames = game->GetRenderer().GetFrameCount() - framesAtStart;
            share.presented = game->GetRenderer().GetPresentedFrames() - presentedAtStart;
            share.threads = ThreadShares(threadsAtStart, SampleThreads(), share.wallSeconds);
            closed = Platform::SimulateCloseBox(Tarn::WindowUtil::GetMainWindow());
        });
    run();
    Platform::SetMessageSource({});
    Platform::UnregisterClass("Olvane"); // so that the next run can register it again
    return share;
}

int RunGame()
{
    return OlvaneEntry("");
}

void Report(benchmark::State& state, const std::string& name, const IdleShare& share)
{
    state.SetLabel(name);
    state.counters["cpu_percent"] = share.Percent();
    state.counters["fps"] = share.wallSeconds > 0.0 ? share.frames / share.wallSeconds : 0.0;
    state.counters["presented_fps"] = share.wallSeconds > 0.0 ? share.presented / share.wallSeconds : 0.0;
    Results()[name] = share;
}

// Arg 1: the waiting loop; 0: the loop spinning.
void BM_IdleGame(benchmark::State& state)
{
    const bool waiting = state.range(0) != 0;
    TarnView::DirectX::SetIdleWait(waiting);
    IdleShare share;
    for (auto _ : state)
    {
        share = RunIdle<Main>(&RunGame);
        state.SetIterationTime(share.wallSeconds);
    }
    TarnView::DirectX::SetIdleWait(true);
    Report(state, waiting ? "waiting" : "busy", share);
}
BENCHMARK(BM_IdleGame)->Arg(1)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Arg 1: the card screen; 2: the map with the hero standing.
void BM_UnchangedScreen(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    IdleShare share;
    for (auto _ : state)
    {
        share = RunIdle<Main>(&RunGame, mode);
        state.SetIterationTime(share.wallSeconds);
    }
    Report(state, mode == 1 ? "unchanged screen: cards" : "unchanged screen: map, hero standing", share);
}
BENCHMARK(BM_UnchangedScreen)->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_IdleLoopWithoutDrawing(benchmark::State& state)
{
    IdleShare share;
    for (auto _ : state)
    {
        share = RunIdle<LoopOnly>(&RunLoopOnly);
        state.SetIterationTime(share.wallSeconds);
    }
    Report(state, "waiting, nothing drawn", share);
}
BENCHMARK(BM_IdleLoopWithoutDrawing)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto& results = Results();
    for (const auto& [name, share] : results)
    {
        const double wall = share.wallSeconds > 0.0 ? share.wallSeconds : 1.0;
        const bool unchanged = name.rfind("unchanged", 0) == 0;
        std::printf("SUMMARY idle game (%s, %s)\t%.1f%% of one core\t%.0f fps\t%.0f presented/s%s\n",
                    name.c_str(), Platform::IsHeadless() ? "headless" : "display", share.Percent(),
                    share.frames / wall, share.presented / wall, unchanged ? "\tgoal under 1.0%" : "");
    }
    for (const auto& [name, share] : results)
    {
        for (const ThreadShare& thread : share.threads)
        {
            std::printf("idle game (%s) thread %-16s %5.2f%% of one core, %6.1f wake-ups/s\n", name.c_str(),
                        thread.name.c_str(), thread.cpuPercent, thread.wakeUpsPerSecond);
        }
    }
    return 0;
}
