// The application object: its environment, the running flag, start-up effects and shut-down line;
// and OwnedPtr, the single-owner pointer it keeps the environment in.
#include "core/EnvironmentManager.h"
#include "core/OwnedPtr.h"
#include "core/Paths.h"
#include "core/StandardRandom.h"
#include "platform/system/System.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{

// Drives the application object through construction, Start, Run, Stop and destruction, then
// checks the single-owner pointer on its own. The manager deletes the environments it is given, so
// a fake environment writes what happens to it into a Calls record that belongs to the test and
// can still be read afterwards. The test manager fills in the hooks with empty bodies. The fixed
// seed, the clock, the current folder and the registered instance are shared by the whole process,
// so tests that change them put them back. The pointer tests count destructor calls in the same
// way.
struct Calls
{
    int created = 0;
    int ran = 0;
    int deleted = 0;
    // -1 means Run was never entered; Run stores 0 or 1, so a flag that was down cannot be
    // mistaken for a call that did not happen.
    int runningSeenByRun = -1;
    bool createSucceeds = true;
};

// Keeps a reference to the record, so the tests declare their Calls before the manager: locals die
// in reverse order, and the destructor still has a counter to raise.
class FakeEnvironment : public Tarn::EnvironmentInterface
{
public:
    explicit FakeEnvironment(Calls& calls) : calls_(calls) {}
    ~FakeEnvironment() override { ++calls_.deleted; }
    bool Create() override
    {
        ++calls_.created;
        return calls_.createSucceeds;
    }
    void Destroy() override {}
    void Loop() override {}
    void Run() override
    {
        ++calls_.ran;
        // Reads the flag through the registered instance at the moment the loop would begin, so a
        // manager must be alive when this runs.
        calls_.runningSeenByRun = Tarn::EnvironmentManager::GetInstance()->IsRunning() ? 1 : 0;
    }

private:
    Calls& calls_;
};

class TestManager : public Tarn::EnvironmentManager
{
public:
    using EnvironmentManager::EnvironmentManager;
    bool Constructer() override { return true; }
    void Process() override {}
    void Destructer() override {}
};

class Environment : public ::testing::Test
{
protected:
    // The seed is static and outlives the managers, so a seed left by one test would also fix the
    // random numbers of the next.
    void TearDown() override { Tarn::EnvironmentManager::SetFixedSeed(std::nullopt); }
};

TEST_F(Environment, StartReplacesAndDeletesTheOldEnvironmentAndCreatesTheNewOne)
{
    Calls first;
    Calls second;
    second.createSucceeds = false;
    TestManager manager("Test", "");
    ASSERT_TRUE(manager.IsInOwnFolder());
    EXPECT_TRUE(manager.Start(new FakeEnvironment(first)));
    EXPECT_EQ(first.created, 1);
    EXPECT_FALSE(manager.Start(new FakeEnvironment(second))) << "a failed start is passed on";
    EXPECT_EQ(first.deleted, 1);
    EXPECT_EQ(second.created, 1);
    // A failed Create does not make the manager drop the environment: it still owns the second one
    // here.
    EXPECT_EQ(second.deleted, 0);
    // Starting with null reports failure but still replaces the old environment, which takes the
    // second record's deleted count from 0 to 1.
    EXPECT_FALSE(manager.Start(nullptr));
    EXPECT_EQ(second.deleted, 1);
}

TEST_F(Environment, RunRaisesTheFlagBeforeTheLoopAndStopLowersIt)
{
    Calls calls;
    TestManager manager("Test", "");
    EXPECT_FALSE(manager.IsRunning());
    manager.Start(new FakeEnvironment(calls));
    manager.Run();
    EXPECT_EQ(calls.ran, 1);
    EXPECT_EQ(calls.runningSeenByRun, 1);
    manager.Stop();
    EXPECT_FALSE(manager.IsRunning());
}

TEST_F(Environment, DestructionLogsCompleteOnceAndDeletesTheEnvironment)
{
    Calls calls;
    TarnTest::LogCapture log;
    {
        // The inner scope ends the manager while the log capture and the record are still alive to
        // be checked.
        TestManager manager("Test", "");
        EXPECT_EQ(Tarn::EnvironmentManager::GetInstance(), &manager);
        manager.Start(new FakeEnvironment(calls));
        EXPECT_EQ(log.CountExact("Tarn::EnvironmentManager::~EnvironmentManager Complete"), 0u);
    }
    EXPECT_EQ(calls.deleted, 1);
    EXPECT_EQ(Tarn::EnvironmentManager::GetInstance(), nullptr);
    ASSERT_EQ(log.CountExact("Tarn::EnvironmentManager::~EnvironmentManager Complete"), 1u);
    EXPECT_EQ(log.Lines().back().level, Tarn::LOG_ALARM);
    EXPECT_EQ(log.Lines().back().category, "ALARM");
}

TEST_F(Environment, ConstructionMovesIntoTheExecutablesFolder)
{
    const std::string before = Tarn::CurrentDirectory();
    // Leaves the starting folder first, so that the move is visible even when the tests were
    // started from the executable's folder.
    ASSERT_TRUE(Tarn::SetCurrentDirectory("\\tmp"));
    TestManager manager("Test", "");
    // ModuleDirectory ends in a backslash and CurrentDirectory does not, so one is added before
    // comparing.
    EXPECT_EQ(Tarn::CurrentDirectory() + "\\", Tarn::ModuleDirectory());
    Tarn::SetCurrentDirectory(before);
}

TEST_F(Environment, CommandLineIsParsedIntoTheInfo)
{
    // Option names are found in either case while values keep theirs. "file.txt" has no leading
    // slash and adds no entry, which leaves 2 values.
    TestManager manager("Test", "/Window:1024 /MODE:Fast file.txt");
    EXPECT_EQ(manager.GetCommandLineInfo().GetInt("window"), 1024);
    EXPECT_EQ(manager.GetCommandLineInfo().GetString("Mode"), "Fast");
    EXPECT_EQ(manager.GetCommandLineInfo().Values().size(), 2u);

    TestManager empty("Test", "");
    EXPECT_TRUE(empty.GetCommandLineInfo().Values().empty());
}

// Each call advances the shared generator. A braced list is evaluated from left to right, so the
// three numbers are stored in the order drawn.
std::vector<int> FirstRands()
{
    return {Tarn::StandardRandom(), Tarn::StandardRandom(), Tarn::StandardRandom()};
}

TEST_F(Environment, StandardGeneratorIsSeededWithTheFixedSeedOrTheCalendarTime)
{
    Tarn::SeedStandardRandom(1234);
    const std::vector<int> fixed = FirstRands();
    Tarn::EnvironmentManager::SetFixedSeed(1234u);
    {
        TestManager manager("Test", "");
        EXPECT_EQ(FirstRands(), fixed);
    }

    Tarn::EnvironmentManager::SetFixedSeed(std::nullopt);
    Platform::ManualClock clock;
    // Both seeds have to be the same number of seconds, so the test's own clock stands in for the
    // real one.
    Platform::Clock* previous = Platform::SetClock(&clock);
    Tarn::SeedStandardRandom(static_cast<uint32_t>(clock.CalendarSeconds()));
    const std::vector<int> fromTime = FirstRands();
    {
        TestManager manager("Test", "");
        EXPECT_EQ(FirstRands(), fromTime);
    }
    // The manual clock is a local variable, so the previous clock must be back before this scope
    // ends.
    Platform::SetClock(previous);
}

// ---- OwnedPtr ----

struct Tracked
{
    explicit Tracked(int& deletions) : deletions_(deletions) {}
    ~Tracked() { ++deletions_; }
    int& deletions_;
};

TEST(OwnedPtr, ResetDeletesTheOldObjectAndKeepsTheNewOne)
{
    int deletions = 0;
    Tarn::OwnedPtr<Tracked> owner(new Tracked(deletions));
    auto* next = new Tracked(deletions);
    owner.Reset(next);
    // Both objects raise the same counter, so 1 means that exactly one died; the next check shows
    // that it was the old one.
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(owner.Get(), next);
    owner.Reset();
    EXPECT_EQ(deletions, 2);
    EXPECT_FALSE(owner);
}

TEST(OwnedPtr, MovingIntoAContainerHandsTheObjectOver)
{
    int deletions = 0;
    std::vector<Tarn::OwnedPtr<Tracked>> owners;
    Tarn::OwnedPtr<Tracked> source(new Tracked(deletions));
    Tracked* object = source.Get();
    owners.push_back(std::move(source));
    EXPECT_EQ(source.Get(), nullptr);
    EXPECT_EQ(owners[0].Get(), object);
    for (int i = 0; i < 20; ++i) // reallocations move the owners again
    {
        owners.emplace_back(new Tracked(deletions));
    }
    EXPECT_EQ(owners[0].Get(), object);
    EXPECT_EQ(deletions, 0);
    owners.clear();
    // One owner pushed first and 20 added in the loop make 21 deletions, so no move deleted an
    // object early or twice.
    EXPECT_EQ(deletions, 21);
}

TEST(OwnedPtr, ReleaseGivesUpWithoutDeleting)
{
    int deletions = 0;
    Tarn::OwnedPtr<Tracked> owner(new Tracked(deletions));
    // After Release the caller has to delete the object; the unique_ptr does so when the test
    // ends, while the counter still exists.
    std::unique_ptr<Tracked> taken(owner.Release());
    EXPECT_FALSE(owner);
    EXPECT_EQ(deletions, 0);
}

} // namespace
