// The application object's start-up, running flag and shut-down.
#include "core/EnvironmentManager.h"

#include "core/CrashHandler.h"
#include "core/Log.h"
#include "core/StandardRandom.h"
#include "platform/system/System.h"

#include <cstdlib>

namespace Tarn
{
namespace
{

std::optional<uint32_t>& FixedSeed()
{
    static std::optional<uint32_t> seed;
    return seed;
}

} // namespace

EnvironmentManager::EnvironmentManager(const std::string& name, const std::string& commandLine) : name_(name)
{
    // Through the OS's own name of the folder: its ANSI form may not name it (a character outside
    // the code page, a backslash inside a name). The executable's folder unless the program chose
    // another for its files (an installed game).
    inOwnFolder_ = Platform::EnterDataFolder();
    InstallCrashHandling();
    SeedStandardRandom(StartSeed());
    commandLineInfo_ = CommandLineInfo::Parse(commandLine);
}

EnvironmentManager::~EnvironmentManager()
{
    LogAlarm("%s Complete", "Tarn::EnvironmentManager::~EnvironmentManager");
    environment_.Reset();
}

bool EnvironmentManager::Start(EnvironmentInterface* environment)
{
    environment_.Reset(environment);
    // Outside its own folder the application would read and write the caller's files.
    return environment && inOwnFolder_ && environment->Create();
}

void EnvironmentManager::Run()
{
    running_.exchange(1);
    if (EnvironmentInterface* environment = environment_.Get())
    {
        environment->Run();
    }
}

void EnvironmentManager::Stop()
{
    running_.exchange(0);
}

void EnvironmentManager::SetFixedSeed(std::optional<uint32_t> seed)
{
    FixedSeed() = seed;
}

uint32_t EnvironmentManager::StartSeed()
{
    return FixedSeed() ? *FixedSeed() : static_cast<uint32_t>(Platform::CalendarSeconds());
}

void EnvironmentManager::InstallCrashHandling()
{
    InstallCrashFilter();
    InstallHandlers();
}

} // namespace Tarn
