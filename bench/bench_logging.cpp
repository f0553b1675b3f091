// Logging cost: our logger and log writer against spdlog's asynchronous file logger on the same
// workload (4 producers x 250,000 records of about 80 bytes): producer latency of one call,
// records per second until everything is on disk, called directly and through the front door, and
// the memory the logger holds when the burst ends (its backlog, or spdlog's queue).
#include "core/Log.h"
#include "log/LogWriter.h"
#include "log/Logger.h"
#include "platform/system/System.h"

#include <benchmark/benchmark.h>
#include <spdlog/async.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr int kProducers = 4;
constexpr int kRecordsPerProducer = 250000;
constexpr int kSampleEvery = 16;
constexpr int kRounds = 3;
constexpr size_t kSpdlogQueue = 1048576;
// With the numbers filled in, about 80 bytes.
constexpr const char* kFormat = "%s record %07d of producer %d: payload abcdefghijklmnopqrstuv";
constexpr const char* kSpdFormat = "{} record {:07d} of producer {}: payload abcdefghijklmnopqrstuv";
constexpr const char* kOperation = "Tarn::Bench::Produce";

// A fresh folder per run, removed afterwards.
class TempFolder
{
public:
    explicit TempFolder(const std::string& name)
        : path_(fs::temp_directory_path() /
                ("tarn-bench-" + name + "-" + std::to_string(Platform::CurrentProcessId())))
    {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }
    const fs::path& Path() const { return path_; }
    std::string Ansi() const { return Platform::FromOsPath(path_.string()) + "\\"; }

private:
    fs::path path_;
};

size_t CountLines(const fs::path& folder)
{
    size_t lines = 0;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        lines += std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
    }
    return lines;
}

// A logger like the global one (info hourly with time prefix), writing into the given folder.
std::unique_ptr<Tarn::Logger> MakeTarnLogger(const std::string& folder)
{
    auto logger = std::make_unique<Tarn::Logger>();
    logger->Add({-1, "info"}, Tarn::LOG_INFO, Tarn::LOG_PERIOD_HOUR);
    logger->Add({-1, "error"}, Tarn::LOG_ERROR, Tarn::LOG_PERIOD_DAY);
    logger->Writer().SetFolder(folder);
    logger->Writer().Start();
    return logger;
}

std::shared_ptr<spdlog::logger> MakeSpdlogLogger(const fs::path& folder)
{
    spdlog::init_thread_pool(kSpdlogQueue, 1);
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>((folder / "spdlog.info").string());
    auto logger = std::make_shared<spdlog::async_logger>("bench", sink, spdlog::thread_pool(),
                                                         spdlog::async_overflow_policy::block);
    logger->set_pattern("%H:%M:%S,%e\t%v");
    return logger;
}

// The logger the front door's lines go to while a front-door run lasts.
Tarn::Logger* g_frontDoorLogger = nullptr;

void ToFrontDoorLogger(int level, const char* category, const char* format, va_list arguments)
{
    Tarn::LogV(*g_frontDoorLogger, level, category, format, arguments);
}

// Routes the front door to the given logger while it lives.
class FrontDoorTo
{
public:
    explicit FrontDoorTo(Tarn::Logger& logger) : previous_(Tarn::GetLogOutputFunction())
    {
        g_frontDoorLogger = &logger;
        Tarn::SetLogOutputFunction(&ToFrontDoorLogger);
    }
    ~FrontDoorTo() { Tarn::SetLogOutputFunction(previous_); }
    FrontDoorTo(const FrontDoorTo&) = delete;
    FrontDoorTo& operator=(const FrontDoorTo&) = delete;

private:
    Tarn::LogOutputFunction previous_;
};

struct RunResult
{
    double p50Ns = 0;
    double p99Ns = 0;
    double recordsPerSecond = 0;
    size_t linesOnDisk = 0;
    double residentMb = 0; // grown from before the logger was made to the end of the burst
};

double ResidentMb()
{
    std::ifstream statm("/proc/self/statm");
    double pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The memory a run starts from, with what earlier runs freed given back to the system first, so
// that a run cannot live on memory an earlier one left in the allocator.
double ResidentMbAtStart()
{
    malloc_trim(0);
    return ResidentMb();
}

// Runs the producers; every kSampleEvery-th call is timed. Returns the sorted samples.
std::vector<double> Produce(const std::function<void(int producer, int n)>& logOne, double residentAtStart,
                            double& residentGrowth)
{
    std::vector<std::vector<double>> samples(kProducers);
    std::atomic<int> ready{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
    {
        producers.emplace_back(
            [&, p]
            {
                samples[p].reserve(kRecordsPerProducer / kSampleEvery + 1);
                ready.fetch_add(1);
                while (ready.load() < kProducers)
                {
                }
                for (int n = 0; n < kRecordsPerProducer; ++n)
                {
                    if (n % kSampleEvery != 0)
                    {
                        logOne(p, n);
                        continue;
                    }
                    const auto begin = SteadyClock::now();
                    logOne(p, n);
                    samples[p].push_back(
                        std::chrono::duration<double, std::nano>(SteadyClock::now() - begin).count());
                }
            });
    }
    for (auto& producer : producers)
    {
        producer.join();
    }
    residentGrowth = std::max(0.0, ResidentMb() - residentAtStart);
    std::vector<double> all;
    for (const auto& part : samples)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    std::sort(all.begin(), all.end());
    return all;
}

RunResult Summarise(const std::vector<double>& sorted, SteadyClock::duration elapsed, size_t lines,
                    double residentMb)
{
    RunResult result;
    result.residentMb = residentMb;
    result.p50Ns = sorted[sorted.size() / 2];
    result.p99Ns = sorted[sorted.size() * 99 / 100];
    result.recordsPerSecond =
        kProducers * double(kRecordsPerProducer) / std::chrono::duration<double>(elapsed).count();
    result.linesOnDisk = lines;
    return result;
}

// With reserve, the writer prepares as many records as spdlog's queue has slots, as spdlog
// prepares its queue: outside the timed part.
RunResult RunTarn(bool reserve)
{
    TempFolder folder("tarn");
    const double residentAtStart = ResidentMbAtStart();
    auto logger = MakeTarnLogger(folder.Ansi());
    if (reserve)
    {
        logger->Writer().Reserve(kSpdlogQueue);
    }
    const auto begin = SteadyClock::now();
    double resident = 0;
    const auto samples =
        Produce([&](int p, int n) { Tarn::Log(*logger, Tarn::LOG_INFO, "INFO", kFormat, kOperation, n, p); },
                residentAtStart, resident);
    logger.reset(); // the writer writes out everything and closes its files
    const auto elapsed = SteadyClock::now() - begin;
    return Summarise(samples, elapsed, CountLines(folder.Path()), resident);
}

// The same as RunTarn(false), every record through LogInfo and the output hook.
RunResult RunTarnFrontDoor()
{
    TempFolder folder("front");
    const double residentAtStart = ResidentMbAtStart();
    auto logger = MakeTarnLogger(folder.Ansi());
    const auto begin = SteadyClock::now();
    std::vector<double> samples;
    double resident = 0;
    {
        FrontDoorTo route(*logger);
        samples = Produce([&](int p, int n) { Tarn::LogInfo(kFormat, kOperation, n, p); }, residentAtStart,
                          resident);
    }
    logger.reset();
    const auto elapsed = SteadyClock::now() - begin;
    return Summarise(samples, elapsed, CountLines(folder.Path()), resident);
}

RunResult RunSpdlog()
{
    TempFolder folder("spdlog");
    const double residentAtStart = ResidentMbAtStart();
    auto logger = MakeSpdlogLogger(folder.Path());
    const auto begin = SteadyClock::now();
    double resident = 0;
    const auto samples =
        Produce([&](int p, int n) { logger->info(kSpdFormat, kOperation, n, p); }, residentAtStart, resident);
    logger.reset();
    spdlog::shutdown(); // drains the queue, joins the worker, closes the file
    const auto elapsed = SteadyClock::now() - begin;
    return Summarise(samples, elapsed, CountLines(folder.Path()), resident);
}

// What one record costs when the file is opened, written, flushed and closed for each record.
double ReopenPerRecordWritesPerSecond()
{
    constexpr int kWrites = 20000;
    TempFolder folder("reopen");
    const std::string path = (folder.Path() / "reopen.info").string();
    const auto begin = SteadyClock::now();
    for (int n = 0; n < kWrites; ++n)
    {
        std::FILE* file = std::fopen(path.c_str(), "a");
        std::fprintf(file, "12:00:00,000\t%s record %07d of producer %d: payload abcdefghijklmnopqrstuv\n",
                     kOperation, n, 0);
        std::fflush(file);
        std::fclose(file);
    }
    return kWrites / std::chrono::duration<double>(SteadyClock::now() - begin).count();
}

RunResult Median(std::vector<RunResult> runs)
{
    const auto middle = [&](auto field)
    {
        std::sort(runs.begin(), runs.end(),
                  [&](const RunResult& a, const RunResult& b) { return a.*field < b.*field; });
        return runs[runs.size() / 2].*field;
    };
    RunResult result;
    result.p50Ns = middle(&RunResult::p50Ns);
    result.p99Ns = middle(&RunResult::p99Ns);
    result.recordsPerSecond = middle(&RunResult::recordsPerSecond);
    result.residentMb = middle(&RunResult::residentMb);
    result.linesOnDisk =
        std::min_element(runs.begin(), runs.end(),
                         [](const RunResult& a, const RunResult& b) { return a.linesOnDisk < b.linesOnDisk; })
            ->linesOnDisk;
    return result;
}

void PrintRow(const char* metric, double tarn, double frontDoor, double reserved, double spd)
{
    std::printf("SUMMARY %s\t%.0f\t%.0f\t%.0f\t%.0f\t%.2f\t%.2f\n", metric, tarn, frontDoor, reserved, spd,
                tarn / spd, reserved / spd);
}

// The goals at the game's own settings (no reservation), against spdlog with its queue.
void PrintGoal(const char* metric, double ratio, const char* comparison, double goal)
{
    const bool met = comparison[0] == '<' ? ratio <= goal : ratio >= goal;
    std::printf("SUMMARY goal: tarn/spdlog %s %.2f (%s %.2f)\t%s\n", metric, ratio, comparison, goal,
                met ? "met" : "missed");
}

void PrintComparison()
{
    std::vector<RunResult> tarnRuns, frontDoorRuns, reservedRuns, spdlogRuns;
    for (int round = 0; round < kRounds; ++round)
    {
        tarnRuns.push_back(RunTarn(false));
        frontDoorRuns.push_back(RunTarnFrontDoor());
        reservedRuns.push_back(RunTarn(true));
        spdlogRuns.push_back(RunSpdlog());
    }
    const RunResult tarn = Median(tarnRuns);
    const RunResult frontDoor = Median(frontDoorRuns);
    const RunResult reserved = Median(reservedRuns);
    const RunResult spd = Median(spdlogRuns);

    std::printf("SUMMARY logging, 4 x 250000 records (median of %d)\ttarn\ttarn front door\ttarn reserved\t"
                "spdlog async\ttarn/spdlog\treserved/spdlog\n",
                kRounds);
    PrintRow("producer latency p50 (ns)", tarn.p50Ns, frontDoor.p50Ns, reserved.p50Ns, spd.p50Ns);
    PrintRow("producer latency p99 (ns)", tarn.p99Ns, frontDoor.p99Ns, reserved.p99Ns, spd.p99Ns);
    PrintRow("records/s until on disk", tarn.recordsPerSecond, frontDoor.recordsPerSecond,
             reserved.recordsPerSecond, spd.recordsPerSecond);
    PrintRow("resident MB after the burst", tarn.residentMb, frontDoor.residentMb, reserved.residentMb,
             spd.residentMb);
    PrintRow("lines on disk (least of runs)", double(tarn.linesOnDisk), double(frontDoor.linesOnDisk),
             double(reserved.linesOnDisk), double(spd.linesOnDisk));
    PrintGoal("producer p99", tarn.p99Ns / spd.p99Ns, "<=", 1.5);
    PrintGoal("resident memory after the burst", tarn.residentMb / spd.residentMb, "<=", 0.25);
    PrintGoal("records/s", tarn.recordsPerSecond / spd.recordsPerSecond, ">=", 1.0);
    std::printf("SUMMARY open-write-flush-close per record (writes/s)\t%.0f\t-\t-\t-\t-\t-\n",
                ReopenPerRecordWritesPerSecond());
}

// Micro benchmarks: one call on the calling thread.
void BM_TarnLogDisabledLevel(benchmark::State& state)
{
    TempFolder folder("off");
    auto logger = MakeTarnLogger(folder.Ansi());
    for (auto _ : state)
    {
        Tarn::Log(*logger, Tarn::LOG_DEBUG, "DEBUG", kFormat, kOperation, 1, 0);
    }
}
BENCHMARK(BM_TarnLogDisabledLevel);

void BM_TarnLog(benchmark::State& state)
{
    TempFolder folder("one");
    auto logger = MakeTarnLogger(folder.Ansi());
    int n = 0;
    for (auto _ : state)
    {
        Tarn::Log(*logger, Tarn::LOG_INFO, "INFO", kFormat, kOperation, ++n, 0);
    }
}
BENCHMARK(BM_TarnLog);

void BM_TarnFrontDoorDisabledLevel(benchmark::State& state)
{
    TempFolder folder("front-off");
    auto logger = MakeTarnLogger(folder.Ansi());
    FrontDoorTo route(*logger);
    for (auto _ : state)
    {
        Tarn::LogDebug(kFormat, kOperation, 1, 0);
    }
}
BENCHMARK(BM_TarnFrontDoorDisabledLevel);

void BM_TarnFrontDoor(benchmark::State& state)
{
    TempFolder folder("front-one");
    auto logger = MakeTarnLogger(folder.Ansi());
    FrontDoorTo route(*logger);
    int n = 0;
    for (auto _ : state)
    {
        Tarn::LogInfo(kFormat, kOperation, ++n, 0);
    }
}
BENCHMARK(BM_TarnFrontDoor);

void BM_SpdlogAsync(benchmark::State& state)
{
    TempFolder folder("spd-one");
    auto logger = MakeSpdlogLogger(folder.Path());
    int n = 0;
    for (auto _ : state)
    {
        logger->info(kSpdFormat, kOperation, ++n, 0);
    }
    logger.reset();
    spdlog::shutdown();
}
BENCHMARK(BM_SpdlogAsync);

} // namespace

int main(int argc, char** argv)
{
    // The global logger (which Thread::Start reports to) writes its ".\Log\" there, not beside
    // whatever folder the benchmark was started from. It lives until exit, so the folder stays.
    const fs::path workingFolder = fs::temp_directory_path() / "tarn-bench-logging";
    fs::create_directories(workingFolder);
    Platform::SetCurrentDir(Platform::FromOsPath(workingFolder.string()));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintComparison();
    return 0;
}
