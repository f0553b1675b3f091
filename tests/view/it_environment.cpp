// The environment's start-up over a real (headless) window: the failures that stop the manager
// and the successful run that ends with one Destructer.
#include "core/EnvironmentManager.h"
#include "core/WindowUtil.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "view/EnvironmentDirectX.h"

#include <gtest/gtest.h>

namespace
{

// Starts an environment manager over a headless window and checks which of its hooks ran.
// ScriptedManager counts the calls and ends its own loop, so Start returns to the test by itself.
// The suite registers the window class once, and TearDown removes the window and queued messages,
// which are process-wide state, after each test.
const char* const kClassName = "SpineEnvironmentTest";

class ScriptedManager : public Tarn::EnvironmentManager
{
public:
    explicit ScriptedManager(bool startUpSucceeds)
        : EnvironmentManager("Spine", ""), succeeds_(startUpSucceeds)
    {
    }
    bool Constructer() override
    {
        ++constructed;
        // Read here because the test can look at the window again only after Start has returned.
        windowShownAtStartUp = Platform::IsWindowVisible(Tarn::WindowUtil::GetMainWindow());
        if (succeeds_)
        {
            // A successful start-up has to set the manager running itself, or the loop would have
            // nothing to keep it going.
            Run();
        }
        return succeeds_;
    }
    void Process() override
    {
        // Ends the loop in the third step, so the test can expect exactly 3.
        if (++steps == 3)
        {
            Stop();
        }
    }
    void Destructer() override { ++destructed; }

    int constructed = 0;
    int steps = 0;
    int destructed = 0;
    bool windowShownAtStartUp = false;

private:
    bool succeeds_;
};

class EnvironmentStart : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Platform::SetHeadless(true);
        Tarn::WindowUtil::RegisterWindowClass(0, kClassName);
    }
    static void TearDownTestSuite()
    {
        Platform::UnregisterClass(kClassName);
        Platform::SetHeadless(false);
    }
    void TearDown() override
    {
        // The window is still there after Start, where the first test reads its rectangle and
        // title. It goes before the messages are cleared, so that those its destruction may queue
        // go too.
        Platform::DestroyWindow(Tarn::WindowUtil::GetMainWindow());
        Platform::ClearMessages();
    }
};

TEST_F(EnvironmentStart, SuccessfulStartUpRunsTheLoopAndEndsWithOneDestructer)
{
    ScriptedManager manager(true);
    manager.Start(new TarnView::EnvironmentDirectX({0, 0, 1024, 768}, kClassName));
    EXPECT_EQ(manager.constructed, 1);
    EXPECT_TRUE(manager.windowShownAtStartUp);
    EXPECT_EQ(manager.steps, 3);
    EXPECT_EQ(manager.destructed, 1);
    EXPECT_EQ(Tarn::WindowUtil::GetMainWindowRect(), (Tarn::WindowRect{0, 0, 1024, 768}));
    EXPECT_EQ(Platform::GetWindowText(Tarn::WindowUtil::GetMainWindow()), "Spine") << "the manager's name";
}

TEST_F(EnvironmentStart, FailedStartUpStopsWithoutDestructer)
{
    ScriptedManager manager(false);
    manager.Start(new TarnView::EnvironmentDirectX({0, 0, 1024, 768}, kClassName));
    EXPECT_EQ(manager.constructed, 1);
    // Destructer answers a start-up that succeeded; after a failed one it is not called.
    EXPECT_EQ(manager.destructed, 0);
    EXPECT_FALSE(manager.IsRunning());
}

TEST_F(EnvironmentStart, FailedWindowCreationStopsBeforeStartUp)
{
    // The start-up itself would succeed, so a count of 0 can come only from the missing window.
    ScriptedManager manager(true);
    manager.Start(new TarnView::EnvironmentDirectX({0, 0, 1024, 768}, "NoSuchClass"));
    EXPECT_EQ(manager.constructed, 0);
    EXPECT_EQ(manager.destructed, 0);
    EXPECT_FALSE(manager.IsRunning());
    EXPECT_EQ(Tarn::WindowUtil::GetMainWindow(), nullptr);
}

} // namespace
