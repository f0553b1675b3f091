// The application object: start-up, the running flag of the main loop and shut-down. An application
// derives from it and fills in Constructer (start-up), Process (one loop step) and Destructer.
#pragma once

#include "core/CommandLineInfo.h"
#include "core/EnvironmentInterface.h"
#include "core/OwnedPtr.h"
#include "core/Singleton.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace Tarn
{

class EnvironmentManager : public Singleton<EnvironmentManager>
{
public:
    EnvironmentManager(const std::string& name, const std::string& commandLine);
    ~EnvironmentManager() override;

    virtual bool Constructer() = 0;
    virtual void Process() = 0;
    virtual void Destructer() = 0;

    // Takes ownership of the environment (replacing any earlier one) and creates it; returns when
    // the application has ended (true) or failed to start (false: no environment, the program's
    // folder could not be entered, or the environment's Create failed).
    bool Start(EnvironmentInterface* environment);
    // Whether construction entered the program's folder (the executable's, or the data folder the
    // program chose before).
    bool IsInOwnFolder() const { return inOwnFolder_; }
    // Raises the running flag and runs the environment's main loop until the flag drops.
    void Run();
    void Stop();
    bool IsRunning() const { return running_.load(std::memory_order_relaxed) != 0; }

    const std::string& GetName() const { return name_; }
    CommandLineInfo& GetCommandLineInfo() { return commandLineInfo_; }

    // The one place where the standard generator's seed comes from: the fixed seed when one is set
    // (tests, replay), else the calendar time in seconds truncated to 32 bits.
    static void SetFixedSeed(std::optional<uint32_t> seed);
    static uint32_t StartSeed();

protected:
    CommandLineInfo commandLineInfo_;
    std::string name_;
    std::atomic<int32_t> running_{0};
    OwnedPtr<EnvironmentInterface> environment_;
    bool inOwnFolder_ = false;

private:
    static void InstallCrashHandling();
};

} // namespace Tarn
