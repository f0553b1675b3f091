// What guarding a main-loop step costs: a step called plainly against the same step run through
// RunGuarded with the fault handlers and the translator installed (the main loop's situation).
#include "core/CrashHandler.h"
#include "platform/crash/Crash.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace
{

int g_counter = 0;

void Step()
{
    // DoNotOptimize keeps the increment from being optimised away, so both benchmarks time a step
    // that does real work.
    benchmark::DoNotOptimize(++g_counter);
}

void PlainStep(benchmark::State& state)
{
    // The same std::function wrapper as in GuardedStep, so the cost of the indirect call cancels
    // out in guarded-plain.
    const std::function<void()> step = &Step;
    for (auto _ : state)
    {
        step();
    }
}

void GuardedStep(benchmark::State& state)
{
    const std::function<void()> step = &Step;
    for (auto _ : state)
    {
        Platform::RunGuarded(step);
    }
}

class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            // Skips aggregate rows such as mean or median; if a name is repeated, its last run
            // stays in the map.
            if (run.run_type == Run::RT_Iteration)
            {
                // Time per iteration in the run's unit, which is nanoseconds by default; neither
                // registration sets another.
                nanoseconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        // The base class still prints the usual console table.
        ConsoleReporter::ReportRuns(runs);
    }
    double Nanoseconds(const std::string& name) const
    {
        const auto found = nanoseconds_.find(name);
        // A benchmark left out by a filter flag reads as 0.0, so with only step/guarded run the
        // printed difference equals the guarded time.
        return found == nanoseconds_.end() ? 0.0 : found->second;
    }

private:
    std::map<std::string, double> nanoseconds_;
};

} // namespace

int main(int argc, char** argv)
{
    Tarn::InstallCrashFilter();
    Tarn::InstallHandlers();
    benchmark::RegisterBenchmark("step/plain", PlainStep);
    benchmark::RegisterBenchmark("step/guarded", GuardedStep);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double plain = reporter.Nanoseconds("step/plain");
    const double guarded = reporter.Nanoseconds("step/guarded");
    std::printf("SUMMARY main-loop step (ns)\tplain\tguarded\tguarded-plain\n");
    std::printf("SUMMARY empty step\t%.1f\t%.1f\t%.1f\n", plain, guarded, guarded - plain);
    benchmark::Shutdown();
    return 0;
}
