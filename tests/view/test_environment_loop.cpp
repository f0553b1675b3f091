// The main loop of the environment: steps while the flag is up, survives a fault inside a step,
// and calls the application's shut-down hook once at the end.
#include "core/EnvironmentManager.h"
#include "core/Seh.h"
#include "view/EnvironmentDirectX.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

// Scripts a run by step number: Process faults, overflows or stops when the count reaches the
// matching field.
class SteppingManager : public Tarn::EnvironmentManager
{
public:
    SteppingManager() : EnvironmentManager("Test", "")
    {
        environment_.Reset(new TarnView::EnvironmentDirectX({0, 0, 1024, 768}, "Test"));
    }
    bool Constructer() override { return true; }
    void Process() override
    {
        // Counted before anything is thrown, so a step that faults still counts towards stopAt.
        ++steps;
        if (steps == faultAt)
        {
            // Throwing the translated fault directly exercises the loop's handling without a real
            // bad memory access.
            throw Tarn::Seh{Tarn::STATUS_ACCESS_VIOLATION_CODE};
        }
        if (steps == overflowAt)
        {
            throw Tarn::Seh{Tarn::STATUS_STACK_OVERFLOW_CODE};
        }
        if (steps == stopAt)
        {
            Stop();
        }
    }
    void Destructer() override
    {
        ++destructed;
        stepsAtDestructer = steps;
    }

    int steps = 0;
    // The count is at least 1 when it is compared, so -1 switches the fault off.
    int faultAt = -1;
    int overflowAt = -1;
    int stopAt = 5;
    int destructed = 0;
    int stepsAtDestructer = 0;
};

TEST(EnvironmentLoop, StepsUntilStoppedThenCallsDestructerOnce)
{
    SteppingManager manager;
    manager.Run();
    EXPECT_EQ(manager.steps, 5);
    EXPECT_EQ(manager.destructed, 1);
    EXPECT_EQ(manager.stepsAtDestructer, 5);
}

// Steps 2 and 3 fail one after the other, yet the loop reaches step 5 and shuts down once.
TEST(EnvironmentLoop, FaultInsideAStepDoesNotEndTheLoop)
{
    SteppingManager manager;
    manager.faultAt = 2;
    manager.overflowAt = 3;
    manager.Run();
    EXPECT_EQ(manager.steps, 5);
    EXPECT_EQ(manager.destructed, 1);
}

TEST(EnvironmentLoop, OtherExceptionsAreNotCaught)
{
    class Throwing : public SteppingManager
    {
        void Process() override { throw std::runtime_error("not a fault"); }
    };
    Throwing manager;
    EXPECT_THROW(manager.Run(), std::runtime_error);
    // The exception leaves Run during the first step, so the shut-down hook is not reached.
    EXPECT_EQ(manager.destructed, 0);
}

} // namespace
