// A window whose content keeps its own size (the dummy video driver without a display, a real one
// under Xvfb): the mouse in content coordinates at any window size, full screen on F11 and
// Alt+Enter, the placement kept for the next start and taken back, controllers as keys.
#include "core/WindowUtil.h"
#include "platform/window/ContentScaling.h"
#include "platform/window/Gamepad.h"
#include "platform/window/Messages.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WindowMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using namespace Platform;
using Tarn::WindowUtil;

const char* const kClassName = "ScaledWindowTest";

class WindowsScaled : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { WindowUtil::RegisterWindowClass(0, kClassName); }
    static void TearDownTestSuite() { UnregisterClass(kClassName); }

    void SetUp() override
    {
        ClearMessages();
        main_ = WindowUtil::CreateMainWindow(GetModuleHandle(), "Scaled", kClassName, {0, 0, 1024, 768});
        ASSERT_NE(main_, nullptr);
        WindowUtil::Show(main_);
    }
    void TearDown() override
    {
        DestroyWindow(main_);
        ClearMessages();
    }

    // The content scaled into the window, as a render device does it, with no preferences waiting.
    void ScaleContent()
    {
        SetWindowPreferences({});
        ASSERT_TRUE(ScaleWindowContent(main_, 1024, 768));
        Drain();
    }

    static void Drain()
    {
        Message message;
        while (TakeMessage(message))
        {
        }
    }

    // The messages of the input since, window-manager chatter left out.
    static std::vector<Message> Input()
    {
        std::vector<Message> input;
        Message message;
        while (TakeMessage(message))
            if (message.message != WM_ACTIVATEAPP)
                input.push_back(message);
        return input;
    }

    // The key messages since (an X server adds pointer motion of its own).
    static std::vector<Message> Keys()
    {
        std::vector<Message> keys;
        for (const Message& message : Input())
            if (message.message >= WM_KEYDOWN && message.message <= WM_SYSKEYUP)
                keys.push_back(message);
        return keys;
    }

    // An X server answers a change with events of its own, later; the dummy driver at once.
    template <typename Done> static bool Settle(Done done)
    {
        for (int pass = 0; pass < 50 && !done(); ++pass)
        {
            WaitForMessage(100);
            Drain();
        }
        return done();
    }

    static Point ClientSize(WindowHandle window)
    {
        NativeWindowInfo info;
        GetNativeWindowInfo(window, info);
        return {info.clientWidth, info.clientHeight};
    }

    WindowHandle main_ = nullptr;
};

TEST_F(WindowsScaled, MouseArrivesInContentCoordinatesAtEveryWindowSize)
{
    ScaleContent();
    struct Case
    {
        Point client; // the window's client size
        Point at;     // where the mouse is in the window
        Point game;   // where the program sees it
    };
    const Case cases[] = {
        {{1024, 768}, {100, 200}, {100, 200}},
        {{2048, 1536}, {1000, 700}, {500, 350}},
        {{1920, 1080}, {240 + 45 * 16, 45 * 12}, {512, 384}}, // bars of 240 left and right
        {{1920, 1080}, {100, 540}, {-100, 384}},              // on the left bar
        {{800, 800}, {400, 100}, {512, 0}},                   // bars of 100 above and below
        {{512, 384}, {511, 383}, {1022, 766}},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(ResizeClient(main_, c.client.x, c.client.y));
        Drain();
        ASSERT_EQ(ClientSize(main_), c.client) << "the window takes the size";
        SimulateMouseMove(main_, c.at.x, c.at.y);
        SimulateMouseButton(main_, MouseButton::Left, true, 1, c.at.x, c.at.y);
        const std::vector<Message> m = Input();
        ASSERT_EQ(m.size(), 2u) << c.client.x << "x" << c.client.y;
        for (const Message& message : m)
        {
            EXPECT_EQ(SignedLowWord(message.lParam), c.game.x) << c.client.x << "x" << c.client.y;
            EXPECT_EQ(SignedHighWord(message.lParam), c.game.y) << c.client.x << "x" << c.client.y;
        }
        SimulateMouseButton(main_, MouseButton::Left, false, 1, c.at.x, c.at.y);
        Drain();
    }
    Rect client;
    ASSERT_TRUE(GetClientRect(main_, client));
    EXPECT_EQ(client, (Rect{0, 0, 1024, 768})) << "the program's own client area keeps the content's size";
}

TEST_F(WindowsScaled, F11AndAltEnterToggleFullScreenAndNeverReachTheProgram)
{
    ScaleContent();
    struct Press
    {
        unsigned key;
        bool alt;
    };
    for (const Press press : {Press{VK_F1 + 10, false}, Press{VK_RETURN, true}})
    {
        ASSERT_FALSE(IsFullScreen(main_));
        SimulateKey(main_, press.key, true, false, press.alt);
        SimulateKey(main_, press.key, false, false, press.alt);
        EXPECT_TRUE(Keys().empty()) << "key " << press.key << " went to the program";
        EXPECT_TRUE(IsFullScreen(main_)) << "key " << press.key;
        const Point screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        EXPECT_TRUE(Settle([&] { return ClientSize(main_) == screen; }))
            << "the window covers its screen, with or without a window manager";
        ASSERT_TRUE(LastWindowPreferences());
        EXPECT_TRUE(LastWindowPreferences()->fullScreen);
        SimulateKey(main_, press.key, true, false, press.alt);
        SimulateKey(main_, press.key, false, false, press.alt);
        Drain();
        EXPECT_FALSE(IsFullScreen(main_)) << "key " << press.key << " again";
        EXPECT_TRUE(Settle(
            [this] {
                return ClientSize(main_) == Point{1024, 768};
            }))
            << "back to the window's size, not " << ClientSize(main_).x << "x" << ClientSize(main_).y;
    }
    // Enter alone is the program's.
    SimulateKey(main_, VK_RETURN, true);
    const std::vector<Message> m = Keys();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].wParam, VK_RETURN);
    EXPECT_FALSE(IsFullScreen(main_));
}

TEST_F(WindowsScaled, TheWindowedPlacementIsKeptThroughFullScreen)
{
    ScaleContent();
    ASSERT_TRUE(ResizeClient(main_, 800, 600));
    Drain();
    ASSERT_TRUE(SetFullScreen(main_, true));
    Drain();
    const std::optional<WindowPreferences> last = LastWindowPreferences();
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->fullScreen);
    ASSERT_TRUE(last->size);
    EXPECT_EQ(*last->size, (Point{800, 600})) << "the size to come back to, not the screen's";
    ASSERT_TRUE(SetScalingMode(main_, ScalingMode::Integer));
    EXPECT_EQ(LastWindowPreferences()->scaling, ScalingMode::Integer);
}

TEST_F(WindowsScaled, PreferencesWaitingAreTakenByTheNextScaledWindowOnce)
{
    WindowPreferences wanted;
    wanted.size = Point{640, 480};
    wanted.position = Point{-30000, -30000}; // on no display: left where it is
    wanted.scaling = ScalingMode::Integer;
    SetWindowPreferences(wanted);
    ASSERT_TRUE(ScaleWindowContent(main_, 1024, 768));
    Drain();
    EXPECT_EQ(ClientSize(main_), (Point{640, 480}));
    Point content;
    ContentPlacement placement;
    ASSERT_TRUE(GetContentPlacement(main_, content, placement));
    EXPECT_EQ(content, (Point{1024, 768}));
    EXPECT_EQ(placement, (ContentPlacement{0, 0, 640, 480})) << "below one whole factor: fitted";
    ASSERT_TRUE(LastWindowPreferences());
    EXPECT_EQ(LastWindowPreferences()->scaling, ScalingMode::Integer);
    EXPECT_NE(LastWindowPreferences()->position, wanted.position);

    // A size no screen has is brought into bounds; a second scaled window takes nothing.
    WindowPreferences huge;
    huge.size = Point{100000, 1};
    SetWindowPreferences(huge);
    const WindowHandle second =
        WindowUtil::CreateMainWindow(GetModuleHandle(), "Second", kClassName, {0, 0, 320, 240});
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(ScaleWindowContent(second, 320, 240));
    const Point size = ClientSize(second);
    EXPECT_LE(size.x, 16384);
    EXPECT_GE(size.y, 160);
    DestroyWindow(second);
    const WindowHandle third =
        WindowUtil::CreateMainWindow(GetModuleHandle(), "Third", kClassName, {0, 0, 320, 240});
    ASSERT_TRUE(ScaleWindowContent(third, 320, 240));
    // Without preferences a window keeps its content's size or grows by a whole factor.
    const Point thirdSize = ClientSize(third);
    EXPECT_EQ(thirdSize.x % 320, 0) << "the preferences were taken once";
    EXPECT_EQ(thirdSize.x / 320 * 240, thirdSize.y);
    DestroyWindow(third);
}

TEST_F(WindowsScaled, AWindowWithoutScaledContentKeepsItsKeysAndPoints)
{
    Point content;
    ContentPlacement placement;
    EXPECT_FALSE(GetContentPlacement(main_, content, placement));
    SimulateKey(main_, VK_F1 + 10, true);
    SimulateMouseMove(main_, 10, 20);
    const std::vector<Message> m = Input();
    ASSERT_GE(m.size(), 2u);
    EXPECT_EQ(m[0].message, WM_KEYDOWN);
    EXPECT_EQ(m[0].wParam, VK_F1 + 10u) << "F11 is the program's own";
    EXPECT_TRUE(std::any_of(m.begin(), m.end(),
                            [](const Message& message) {
                                return message.message == WM_MOUSEMOVE &&
                                       message.lParam == MakeLParam(10, 20);
                            }))
        << "the point as it is";
    EXPECT_FALSE(IsFullScreen(main_));
}

// A controller's buttons and stick become the keys a keyboard would send.
TEST_F(WindowsScaled, ControllerButtonsAndStickArriveAsKeysAndItsComingAndGoingIsTold)
{
    std::vector<std::string> notices;
    SetGamepadNotice([&notices](const std::string& line) { notices.push_back(line); });
    struct Step
    {
        const char* what; // "button NAME" or "axis NAME"
        bool down;
        int value;
        std::vector<std::pair<unsigned, unsigned>> expected; // message, key
    };
    const Step steps[] = {
        {"a", true, 0, {{WM_KEYDOWN, VK_RETURN}}},
        {"start", true, 0, {}}, // Enter is held already
        {"a", false, 0, {}},    // still held by Start
        {"start", false, 0, {{WM_KEYUP, VK_RETURN}}},
        {"x", true, 0, {{WM_KEYDOWN, VK_SPACE}}},
        {"back", true, 0, {{WM_KEYDOWN, VK_ESCAPE}}},
        {"dpleft", true, 0, {{WM_KEYDOWN, VK_LEFT}}},
        {"leftx", true, -20000, {}}, // the stick too holds Left
        {"dpleft", false, 0, {}},
        {"leftx", true, -7999, {{WM_KEYUP, VK_LEFT}}}, // inside the dead zone
        {"leftx", true, 8001, {{WM_KEYDOWN, VK_RIGHT}}},
        {"lefty", true, -32768, {{WM_KEYDOWN, VK_UP}}},
        {"lefty", true, 32767, {{WM_KEYUP, VK_UP}, {WM_KEYDOWN, VK_DOWN}}},
        {"y", true, 0, {}}, // no key of its own
    };
    for (const Step& step : steps)
    {
        const std::string name = step.what;
        const bool axis = name == "leftx" || name == "lefty";
        ASSERT_TRUE(axis ? SimulatePadAxis(name, step.value) : SimulatePadButton(name, step.down)) << name;
        std::vector<std::pair<unsigned, unsigned>> got;
        for (const Message& message : Keys())
            got.emplace_back(message.message, static_cast<unsigned>(message.wParam));
        EXPECT_EQ(got, step.expected) << name << " " << (axis ? step.value : step.down);
    }
    EXPECT_EQ(GamepadCount(), 1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "connected: Tarn virtual controller");

    // Taken away while holding keys: they are let go, and the removal is told.
    ASSERT_TRUE(DetachSimulatedPad());
    std::vector<unsigned> released;
    for (const Message& message : Keys())
        if (message.message == WM_KEYUP)
            released.push_back(static_cast<unsigned>(message.wParam));
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (std::vector<unsigned>{VK_ESCAPE, VK_SPACE, VK_RIGHT, VK_DOWN}));
    EXPECT_EQ(GamepadCount(), 0);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1], "disconnected: Tarn virtual controller");
    EXPECT_FALSE(SimulatePadButton("nosuchbutton", true));
    EXPECT_FALSE(SimulatePadAxis("leftx", 40000));
    SetGamepadNotice({});
    DetachSimulatedPad();
}

} // namespace
