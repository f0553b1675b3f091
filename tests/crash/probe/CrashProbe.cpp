// The crash tests' probe: runs the environment's real main loop for five steps (or a worker
// thread) and faults on purpose as its one argument says. It prints its main thread's id, each
// step, every log line and whether its own folder is writable, on standard output.
#include "core/CrashHandler.h"
#include "core/EnvironmentManager.h"
#include "core/FaultInjection.h"
#include "core/Paths.h"
#include "core/Seh.h"
#include "core/Thread.h"
#include "log/Logger.h"
#include "platform/Compiler.h"
#include "platform/system/Files.h"
#include "platform/system/ProgramStart.h"
#include "platform/system/System.h"
#include "view/EnvironmentDirectX.h"

#include <atomic>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace
{

constexpr int kSteps = 5;
constexpr int kPrintCallbackKey = 900;

void Print(const char* format, ...) TARN_PRINTF(1, 2);
void Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout); // a fatal fault may end the process at any moment
}

void RaiseX()
{
    Tarn::RaiseWithInfo("X", 7);
}

void RaiseY()
{
    Tarn::RaiseWithInfo("Y", 3);
}

void Abort()
{
    std::abort();
}

// An allocation failure nobody catches: the runtime calls std::terminate, which aborts.
TARN_NOINLINE void ThrowBadAlloc()
{
    throw std::bad_alloc();
}

void TerminateNoexcept() noexcept
{
    ThrowBadAlloc();
}

// Another handler takes SIGSEGV's place; the loop puts its own back within a second.
void ReplaceHandler()
{
    std::signal(SIGSEGV, SIG_DFL);
}

struct Scenario
{
    const char* name;
    void (*fault)();
    int firstStep; // the steps that fault, inclusive
    int lastStep;
    bool onThread;
    bool translatedThread = false; // the thread installs the translator for itself
    int secondsPerRun = 0;         // how far a thread's run moves the clock before it faults
};

const Scenario kScenarios[] = {
    {"null", &Tarn::CauseNullDereference, 2, 2, false},
    {"raise", &RaiseX, 2, 2, false},
    {"fpe", &Tarn::CauseDivideByZero, 2, 2, false},
    {"pure", &Tarn::CausePureCall, 2, 2, false},
    {"stack", &Tarn::CauseStackOverflow, 2, 4, false},
    {"abort", &Abort, 2, 2, false},
    {"terminate", &TerminateNoexcept, 2, 2, false},
    {"double-free", &Tarn::CauseDoubleFree, 2, 2, false},
    {"allocator-lock", &Tarn::CauseFaultInsideAllocator, 2, 2, false},
    {"thread-allocator-lock", &Tarn::CauseFaultInsideAllocator, 1, 1, true},
    {"replaced", &ReplaceHandler, 2, 2, false},
    {"thread-null", &Tarn::CauseNullDereference, 1, 1, true},
    {"thread-raise", &RaiseY, 1, 2, true},
    // The same raise every 20 s for 3 minutes.
    {"thread-raise-minutes", &RaiseY, 1, 10, true, false, 20},
    {"thread-translated-null", &Tarn::CauseNullDereference, 1, 1, true, true},
    {"thread-translated-stack", &Tarn::CauseStackOverflow, 1, 1, true, true},
};

const Scenario* FindScenario(const char* name)
{
    for (const Scenario& scenario : kScenarios)
    {
        if (std::strcmp(scenario.name, name) == 0)
        {
            return &scenario;
        }
    }
    return nullptr;
}

class ProbeManager final : public Tarn::EnvironmentManager
{
public:
    ProbeManager(const Scenario& scenario, Platform::ManualClock& clock, const std::string& commandLine)
        : EnvironmentManager("CrashProbe", commandLine), scenario_(scenario), clock_(clock)
    {
        environment_.Reset(new TarnView::EnvironmentDirectX({0, 0, 1024, 768}, "CrashProbe"));
    }
    bool Constructer() override { return true; }
    void Process() override
    {
        ++step_;
        clock_.AdvanceMilliseconds(1);
        Print("STEP %d\n", step_);
        if (step_ >= scenario_.firstStep && step_ <= scenario_.lastStep)
        {
            scenario_.fault();
        }
        if (scenario_.fault == &ReplaceHandler)
        {
            FaultAfterReplacing();
        }
        if (step_ == kSteps)
        {
            Stop();
        }
    }
    void Destructer() override {}

private:
    // The handlers are checked once a second, when the next step begins.
    void FaultAfterReplacing()
    {
        if (step_ == scenario_.lastStep)
        {
            clock_.AdvanceMilliseconds(1000);
        }
        else if (step_ == scenario_.lastStep + 1)
        {
            Tarn::CauseNullDereference();
        }
    }

    const Scenario& scenario_;
    Platform::ManualClock& clock_;
    int step_ = 0;
};

// A worker without translator, as the log writer is, unless the scenario gives it one.
class ProbeThread final : public Tarn::Thread
{
public:
    ProbeThread(const Scenario& scenario, Platform::ManualClock& clock) : scenario_(scenario), clock_(clock)
    {
    }
    ~ProbeThread() override { Close(); }
    bool ReachedFault() const { return reachedFault_.load(); }
    void OnBegin() override
    {
        if (scenario_.translatedThread)
        {
            Tarn::InstallHandlers();
        }
    }
    void Run() override
    {
        ++runs_;
        clock_.AdvanceMilliseconds(scenario_.secondsPerRun * 1000);
        if (runs_ >= scenario_.firstStep && runs_ <= scenario_.lastStep)
        {
            reachedFault_.store(true);
            scenario_.fault();
        }
        if (runs_ >= scenario_.lastStep)
        {
            Stop();
        }
    }

private:
    const Scenario& scenario_;
    Platform::ManualClock& clock_;
    int runs_ = 0;
    std::atomic<bool> reachedFault_{false};
};

void RunOnThread(const Scenario& scenario, Platform::ManualClock& clock)
{
    ProbeThread thread(scenario, clock);
    thread.Start();
    if (scenario.translatedThread)
    {
        // A translated fault ends the thread's procedure without OnEnd: wait for it to return.
        while (!thread.ReachedFault())
        {
            Platform::SleepMilliseconds(1);
        }
        thread.Close();
    }
    while (thread.IsAttached())
    {
        Platform::SleepMilliseconds(1);
    }
    Print("THREAD DONE\n");
}

bool CanWriteBesideExecutable()
{
    const std::string probe = Tarn::ModuleDirectory() + "write-probe.tmp";
    std::FILE* file = Platform::OpenFile(probe, "wb");
    if (!file)
    {
        return false;
    }
    std::fclose(file);
    Platform::DeleteFile(probe);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    static Platform::ManualClock clock; // outlives the logger, which reads it until exit
    Platform::SetClock(&clock);
    Platform::PrepareStandardStreams();
    const Scenario* scenario = argc == 2 ? FindScenario(argv[1]) : nullptr;
    if (!scenario)
    {
        std::fprintf(stderr, "usage: crash_probe SCENARIO (see kScenarios)\n");
        return 2;
    }
    Tarn::TarnLogger::Instance().RegisterCallback(
        kPrintCallbackKey, [](int level, const std::string& category, const char* message)
        { Print("LOG %d %s %s\n", level, category.c_str(), message); });
    Print("MAIN %u\n", Platform::CurrentThreadId());

    auto* manager = new ProbeManager(*scenario, clock, argv[1]);
    Print("WRITABLE %d\n", CanWriteBesideExecutable() ? 1 : 0);
    if (scenario->onThread)
    {
        RunOnThread(*scenario, clock);
    }
    else
    {
        manager->Run();
    }
    delete manager;
    Print("END\n");
    return 0;
}
