// The game's start-up (program start to the first presented frame) and the CPU cost of one
// game-mode frame (tile map, hero, scroll text), both measured by olvane-replay headless with its
// manual clock (--timing), in the software renderer. Goals: 150 ms and 1 ms. Then the game's
// four table loaders in this process on copies of the shipped tables grown to many rows, and the
// start-up with a 100,000-row class table (goal 200 ms).
#include "excel/DataLoader.h"
#include "game/tables/ClassLoader.h"
#include "game/tables/ImageLoader.h"
#include "game/tables/TendencyTestLoader.h"
#include "game/tables/TribeLoader.h"
#include "platform/system/System.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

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
constexpr double kGameFrameGoalMs = 1.0;
constexpr double kLargeTableStartUpGoalMs = 200.0;
constexpr int kLargeTableRows = 100000;
const char* const kTables[] = {"Class.XML", "Tribe.XML", "Image.XML", "TendencyTest.XML"};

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

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The shipped table grown to rows rows: its rows repeated in turn, each copy with the next Index.
std::string GrownTable(const std::string& shipped, int rows)
{
    std::vector<std::string> lines;
    size_t firstRow = std::string::npos;
    size_t afterRows = 0;
    for (size_t at = 0; at < shipped.size();)
    {
        const size_t end = std::min(shipped.find('\n', at), shipped.size() - 1) + 1;
        const std::string line = shipped.substr(at, end - at);
        if (line.find("<Data ") != std::string::npos)
        {
            firstRow = std::min(firstRow, at);
            afterRows = end;
            lines.push_back(line);
        }
        at = end;
    }
    if (lines.empty())
        return shipped;
    std::string grown = shipped.substr(0, firstRow);
    for (int index = 1; index <= rows; ++index)
    {
        const std::string& line = lines[(index - 1) % lines.size()];
        const size_t value = line.find("Index=\"") + 7;
        grown += line.substr(0, value) + std::to_string(index) + line.substr(line.find('"', value));
    }
    return grown + shipped.substr(afterRows);
}

// A folder with XML/ holding the four tables: the class table grown to classRows rows and, when
// withTribes is set, the tribe table as well (the game pairs each class with the tribe of its
// Index); the other tables as shipped.
std::filesystem::path TablesFolder(const std::string& name, int classRows, bool withTribes)
{
    const std::filesystem::path folder = Scratch() / name;
    std::filesystem::create_directories(folder / "XML");
    for (const char* table : kTables)
    {
        const std::string shipped = ReadFile(std::filesystem::path(TARN_CONTENT_PATH) / "XML" / table);
        const bool grow =
            std::string(table) == "Class.XML" || (withTribes && std::string(table) == "Tribe.XML");
        std::ofstream(folder / "XML" / table, std::ios::binary)
            << (grow ? GrownTable(shipped, classRows) : shipped);
    }
    return folder;
}

// Runs the replay on the script and reads the key=value pairs of its timing line.
Timing RunReplay(const std::string& script, const std::string& program = OLVANE_REPLAY_PATH)
{
    const std::filesystem::path scriptFile = Scratch() / "bench.replay";
    const std::filesystem::path output = Scratch() / "stdout.txt";
    std::ofstream(scriptFile) << script;
    const std::string command = std::string("'") + program + "' --timing --out '" + Scratch().string() +
                                "' '" + scriptFile.string() + "' >'" + output.string() + "' 2>/dev/null";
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

std::vector<double> g_largeStartUpMs;
std::map<int, std::vector<double>> g_loaderMs;

// The four loaders of a registry of our own read the tables (class and tribe grown), as the game
// does at start-up.
void BM_TableLoaders(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const std::filesystem::path folder = TablesFolder("tables-" + std::to_string(rows), rows, true);
    Platform::SetAnsiCodePage(949);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        TarnExcel::DataLoader registry;
        TarnExcel::ClassLoader classes(registry);
        TarnExcel::TribeLoader tribes(registry);
        TarnExcel::ImageLoader images(registry);
        TarnExcel::TendencyTestLoader tests(registry);
        if (!registry.Load() || classes.Count() != static_cast<size_t>(rows))
            state.SkipWithError("the grown tables did not load");
        g_loaderMs[rows].push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::filesystem::current_path(previous);
    state.counters["us_per_class_row"] =
        benchmark::Counter(static_cast<double>(rows),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TableLoaders)->Arg(12500)->Arg(kLargeTableRows)->Unit(benchmark::kMillisecond);

// The game started from a folder of its own whose class table has 100,000 rows (the others as
// shipped): the program is copied there beside links to the rest of the runtime folder.
void BM_StartUpWithLargeClassTable(benchmark::State& state)
{
    const std::filesystem::path folder = TablesFolder("large-class", kLargeTableRows, false);
    const std::filesystem::path runtime = std::filesystem::path(OLVANE_REPLAY_PATH).parent_path();
    for (const char* item : {"Map", "Image", "Character", "NanumGothic.ttf"})
        if (!std::filesystem::exists(folder / item))
            std::filesystem::create_symlink(runtime / item, folder / item);
    const std::filesystem::path program = folder / "olvane-replay";
    std::filesystem::copy_file(OLVANE_REPLAY_PATH, program,
                               std::filesystem::copy_options::overwrite_existing);
    for (auto _ : state)
    {
        const Timing timing = RunReplay("wait 1\n", program.string());
        if (!timing.ok)
        {
            state.SkipWithError("olvane-replay failed on the large class table");
            return;
        }
        g_largeStartUpMs.push_back(timing.values.at("first_frame_ms"));
        state.SetIterationTime(g_largeStartUpMs.back() / 1000.0);
    }
}
BENCHMARK(BM_StartUpWithLargeClassTable)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The loaders' log folder is made in the current folder: keep it out of the caller's.
    const std::filesystem::path caller = std::filesystem::current_path();
    std::filesystem::current_path(Scratch());
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::current_path(caller);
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
    for (const auto& [rows, ms] : g_loaderMs)
        std::printf("SUMMARY four table loaders, %d class and tribe rows (ms, median)\ttarn %.1f\t%.2f us "
                    "per row\t-\n",
                    rows, Median(ms), Median(ms) * 1000.0 / rows);
    if (!g_largeStartUpMs.empty())
        std::printf(
            "SUMMARY game start-up, %d-row class table (ms, median)\ttarn %.1f\tgoal %.0f\t%.2f of goal\n",
            kLargeTableRows, Median(g_largeStartUpMs), kLargeTableStartUpGoalMs,
            Median(g_largeStartUpMs) / kLargeTableStartUpGoalMs);
    return 0;
}
