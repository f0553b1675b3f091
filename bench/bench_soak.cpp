// Soak: the game played by the replay driver in this process through its three modes, then walking
// in every direction for SOAK_FRAMES frames (default 200,000) on the manual clock, as fast as the
// machine draws. Resident memory and open descriptors at the start and every 20,000 frames; the
// goal is both flat after warm-up (under 1 MB of growth from the first sample after it to the end).
#include "ReplayDriver.h"
#include "ReplayScript.h"

#include "game/Entry.h"
#include "game/Random.h"
#include "platform/system/System.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr uint64_t kDefaultFrames = 200000;
constexpr uint64_t kSampleEvery = 20000;
constexpr uint64_t kWalkStep = 250; // frames each direction is held
constexpr double kGrowthGoalKb = 1024.0;

struct Sample
{
    uint64_t frame = 0;
    long residentKb = 0;
    int descriptors = 0;
};

long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

int OpenDescriptors()
{
    int count = 0;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++count;
    return count - 1; // the listing's own descriptor
}

uint64_t SoakFrames()
{
    const char* value = std::getenv("SOAK_FRAMES");
    const uint64_t frames = value ? std::strtoull(value, nullptr, 10) : 0;
    return frames ? frames : kDefaultFrames;
}

// Opening, card drawing into a full party, then the walk round and round the map, then the close box.
std::string SoakScript(uint64_t walkFrames)
{
    std::ostringstream script;
    script << "key down RETURN\nwait 1\nkey down SPACE\nwait 6\nkey up SPACE\nkey up RETURN\n";
    const char* const directions[] = {"RIGHT", "DOWN", "LEFT", "UP"};
    for (uint64_t walked = 0, step = 0; walked < walkFrames; walked += kWalkStep, ++step)
    {
        const char* direction = directions[step % 4];
        script << "key down " << direction << "\nwait " << kWalkStep << "\nkey up " << direction << "\n";
    }
    script << "state\nclose\n";
    return script.str();
}

struct SoakResult
{
    std::vector<Sample> samples;
    std::string failure;
    double seconds = 0.0;
};

SoakResult RunSoak(uint64_t walkFrames)
{
    SoakResult result;
    Replay::ParseError parseError;
    const auto script = Replay::ReplayScript::Parse(SoakScript(walkFrames), parseError);
    if (!script)
    {
        result.failure = "script line " + std::to_string(parseError.line) + ": " + parseError.reason;
        return result;
    }
    Platform::SetHeadless(true);
    Platform::ManualClock clock;
    Platform::SetClock(&clock);
    OV::UseFixedSeed(1);
    std::ostringstream states;
    Replay::ReplayDriver driver(script->Commands(), clock, std::filesystem::temp_directory_path(), states);
    uint64_t nextSample = 0;
    Platform::SetMessageSource(
        [&]
        {
            if (driver.Started() && driver.Frames() >= nextSample)
            {
                result.samples.push_back({driver.Frames(), ResidentKb(), OpenDescriptors()});
                std::printf("frame %7llu  resident %7ld kB  descriptors %3d\n",
                            static_cast<unsigned long long>(driver.Frames()),
                            result.samples.back().residentKb, result.samples.back().descriptors);
                std::fflush(stdout);
                nextSample += kSampleEvery;
            }
            driver.OnIdle();
        });
    const auto start = std::chrono::steady_clock::now();
    const int status = OlvaneEntry("");
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.samples.push_back({driver.Frames(), ResidentKb(), OpenDescriptors()});
    Platform::SetMessageSource({});
    Platform::SetClock(nullptr);
    if (!driver.Failure().empty())
        result.failure = driver.Failure();
    else if (status != 0 || !driver.Finished())
        result.failure = "the game ended before the script did";
    return result;
}

SoakResult& Result()
{
    static SoakResult result;
    return result;
}

void BM_Soak(benchmark::State& state)
{
    const uint64_t frames = SoakFrames();
    for (auto _ : state)
    {
        Result() = RunSoak(frames);
        state.SetIterationTime(Result().seconds);
    }
    const SoakResult& result = Result();
    if (!result.failure.empty() || result.samples.size() < 2)
    {
        state.SkipWithError(result.failure.empty() ? "no samples" : result.failure.c_str());
        return;
    }
    state.counters["frames"] = static_cast<double>(result.samples.back().frame);
    state.counters["fps"] = result.samples.back().frame / result.seconds;
}
BENCHMARK(BM_Soak)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const SoakResult& result = Result();
    if (!result.failure.empty() || result.samples.size() < 3)
    {
        std::printf("SUMMARY soak\tfailed: %s\n",
                    result.failure.empty() ? "too few samples" : result.failure.c_str());
        return 1;
    }
    // Warm-up: everything up to the first sample after the start (fonts, textures, the map). The
    // last sample is taken after the shut-down; the one before it is the run's end.
    const Sample& first = result.samples.front();
    const Sample& warm = result.samples[1];
    const Sample& last = result.samples[result.samples.size() - 2];
    const Sample& after = result.samples.back();
    const double growthKb = static_cast<double>(last.residentKb - warm.residentKb);
    std::printf(
        "SUMMARY soak (%llu frames)\tresident %ld -> %ld -> %ld kB (growth after warm-up %.0f kB, goal "
        "under %.0f; %ld kB after the shut-down)\tdescriptors %d -> %d -> %d\t%s\n",
        static_cast<unsigned long long>(last.frame), first.residentKb, warm.residentKb, last.residentKb,
        growthKb, kGrowthGoalKb, after.residentKb, first.descriptors, warm.descriptors, last.descriptors,
        growthKb < kGrowthGoalKb && last.descriptors <= warm.descriptors ? "flat" : "GROWING");
    return 0;
}
