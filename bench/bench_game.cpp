// The game's start-up (program start to the first presented frame) and the CPU cost of one
// game-mode frame (tile map, hero, scroll text), both measured by olvane-replay headless with its
// manual clock (--timing), in the software renderer. Goals: 150 ms and 2 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr double kStartUpGoalMs = 150.0;
constexpr double kGameFrameGoalMs = 2.0;

// Into the map, then a walk right and down so that the view scrolls in both directions.
const char* const kGameModeScript = "key down RETURN\nwait 1\nkey down SPACE\nwait 6\nkey up SPACE\n"
                                    "key up RETURN\nkey down RIGHT\nkey down DOWN\nwait 600\n";

struct Timing
{
    std::map<std::string, double> values;
    double processMs = 0;
    bool ok = false;
};

std::filesystem::path Scratch()
{
    static const std::filesystem::path folder = []
    {
        auto path = std::filesystem::temp_directory_path() /
                    ("olvane-bench-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// Runs the replay on the script and reads the key=value pairs of its timing line.
Timing RunReplay(const std::string& script)
{
    const std::filesystem::path scriptFile = Scratch() / "bench.replay";
    const std::filesystem::path output = Scratch() / "stdout.txt";
    std::ofstream(scriptFile) << script;
    const std::string command = std::string("'") + OLVANE_REPLAY_PATH + "' --timing --out '" +
                                Scratch().string() + "' '" + scriptFile.string() + "' >'" + output.string() +
                                "' 2>/dev/null";
    Timing timing;
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    timing.processMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::ifstream in(output);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.rfind("timing ", 0) != 0)
            continue;
        std::istringstream pairs(line.substr(7));
        std::string pair;
        while (pairs >> pair)
        {
            const size_t equals = pair.find('=');
            if (equals != std::string::npos)
                timing.values[pair.substr(0, equals)] = std::atof(pair.c_str() + equals + 1);
        }
    }
    timing.ok = status == 0 && !timing.values.empty();
    return timing;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

std::vector<double> g_startUpMs;
std::vector<double> g_processMs;
std::vector<double> g_frameCpuUs;
std::vector<double> g_frameWallUs;

void BM_StartUpToFirstFrame(benchmark::State& state)
{
    for (auto _ : state)
    {
        const Timing timing = RunReplay("wait 1\n");
        if (!timing.ok)
        {
            state.SkipWithError("olvane-replay failed");
            return;
        }
        const double ms = timing.values.at("first_frame_ms");
        g_startUpMs.push_back(ms);
        g_processMs.push_back(timing.processMs);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["whole_process_ms"] = Median(g_processMs);
}
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_GameModeFrame(benchmark::State& state)
{
    for (auto _ : state)
    {
        const Timing timing = RunReplay(kGameModeScript);
        if (!timing.ok || !timing.values.count("mode2_cpu_us"))
        {
            state.SkipWithError("olvane-replay failed");
            return;
        }
        g_frameCpuUs.push_back(timing.values.at("mode2_cpu_us"));
        g_frameWallUs.push_back(timing.values.at("mode2_wall_us"));
        state.SetIterationTime(g_frameCpuUs.back() / 1e6);
    }
    state.counters["wall_us"] = Median(g_frameWallUs);
}
BENCHMARK(BM_GameModeFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Scratch());
    if (!g_startUpMs.empty())
        std::printf("SUMMARY game start-up to first frame, headless (ms, median)\ttarn %.1f\tgoal %.0f\t"
                    "whole process %.1f\n",
                    Median(g_startUpMs), kStartUpGoalMs, Median(g_processMs));
    if (!g_frameCpuUs.empty())
        std::printf("SUMMARY game-mode frame, software renderer (ms CPU, median)\ttarn %.2f\tgoal %.1f\t"
                    "wall %.2f\n",
                    Median(g_frameCpuUs) / 1000.0, kGameFrameGoalMs, Median(g_frameWallUs) / 1000.0);
    return 0;
}
