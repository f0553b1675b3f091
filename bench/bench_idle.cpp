// Idle CPU of the game: the real entry runs with its one mode for a few seconds of wall time, once
// with the waiting loop and once with the loop spinning; CPU time over wall time for each.
#include "core/EnvironmentManager.h"
#include "core/WindowUtil.h"
#include "game/Entry.h"
#include "game/Main.h"
#include "game/Screen.h"
#include "platform/window/Messages.h"
#include "platform/window/SimulatedInput.h"
#include "view/Direct2D.h"
#include "view/EnvironmentDirectX.h"
#include "view/Mode.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>

namespace
{

constexpr std::chrono::seconds kIdleTime{5};

struct IdleShare
{
    double cpuSeconds = 0.0;
    double wallSeconds = 0.0;
    uint64_t frames = 0;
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

// Runs an application until kIdleTime has passed since its loop started, then closes it by its
// close box.
template <typename Application> IdleShare RunIdle(int (*run)())
{
    using Clock = std::chrono::steady_clock;
    IdleShare share;
    bool started = false;
    bool closed = false;
    Clock::time_point wallStart;
    std::clock_t cpuStart = 0;
    uint64_t framesAtStart = 0;
    Platform::SetMessageSource(
        [&]
        {
            auto* game = static_cast<Application*>(Tarn::EnvironmentManager::GetInstance());
            if (closed || !game)
            {
                return;
            }
            if (!started)
            {
                started = true;
                wallStart = Clock::now();
                cpuStart = std::clock();
                framesAtStart = game->GetRenderer().GetFrameCount();
                return;
            }
            if (Clock::now() - wallStart < kIdleTime)
            {
                return;
            }
            share.cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
            share.wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
            share.frames = game->GetRenderer().GetFrameCount() - framesAtStart;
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
        std::printf("SUMMARY idle game (%s)\t%.1f%% of one core\t%.0f fps\n", name.c_str(), share.Percent(),
                    share.wallSeconds > 0.0 ? share.frames / share.wallSeconds : 0.0);
    }
    return 0;
}
