// Windows over SDL (the dummy video driver without a display, a real one under Xvfb): the class
// record, the main window, placement arithmetic, default processing, and SDL events arriving as
// window messages.
#include "core/WindowUtil.h"
#include "platform/system/System.h"
#include "platform/window/Messages.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WindowMessages.h"
#include "support/Host.h"
#include "support/ThreadState.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace
{

using namespace Platform;
using Tarn::WindowUtil;

const char* const kClassName = "SpineWindowTest";

// The set only grows and is shared by the whole run, so a count of 1 means that the handle was
// destroyed at some time. Tests ask about one handle and never about the size.
std::set<WindowHandle>& DestroyedWindows()
{
    static std::set<WindowHandle> windows;
    return windows;
}

// The window class and the WM_DESTROY dispatcher are set up once for the suite, while each test
// gets a fresh main window, hidden at first, and an emptied queue. Tests may destroy main_
// themselves, and some do.
class Windows : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(WindowUtil::RegisterWindowClass(0, kClassName));
        // Sees every WM_DESTROY, handles none.
        WindowUtil::AddDispatcher(WM_DESTROY,
                                  [](Tarn::WindowHandle window, unsigned, long)
                                  {
                                      DestroyedWindows().insert(window);
                                      return false;
                                  });
    }
    static void TearDownTestSuite() { UnregisterClass(kClassName); }

    void SetUp() override
    {
        // Messages that earlier tests left behind would otherwise be counted among this test's
        // own.
        ClearMessages();
        main_ = WindowUtil::CreateMainWindow(GetModuleHandle(), "Spine", kClassName, {0, 0, 1024, 768});
        // A fatal failure here skips the test body, but TearDown still runs, with main_ null.
        ASSERT_NE(main_, nullptr);
        TakeAll(); // whatever the video driver says about a new window
    }
    void TearDown() override
    {
        // Several tests have already destroyed main_ by now, so this call also gets handles of
        // windows that are gone.
        DestroyWindow(main_);
        // The screen size and the text hook do not belong to the window, so they are reset
        // separately. The hook of the text editing test refers to a local vector of that test and
        // must not stay installed for the next one.
        SetScreenSize(0, 0);
        SetTextInputHook({});
        ClearMessages();
    }

    static std::vector<Message> TakeAll()
    {
        std::vector<Message> messages;
        Message message;
        while (TakeMessage(message))
        {
            messages.push_back(message);
        }
        return messages;
    }

    // The messages that SDL's events turned into (focus and window-manager chatter left out).
    static std::vector<Message> Input()
    {
        std::vector<Message> input;
        for (const Message& message : TakeAll())
        {
            // Only WM_ACTIVATEAPP is dropped. Any other unexpected message stays in the list and
            // fails the tests that count exactly.
            if (message.message != WM_ACTIVATEAPP)
            {
                input.push_back(message);
            }
        }
        return input;
    }

    WindowHandle main_ = nullptr;
};

TEST_F(Windows, ClassRecordHoldsTheSdksValues)
{
    WindowClass record;
    ASSERT_TRUE(GetClassInfo(kClassName, record));
    EXPECT_EQ(record.size, 48u);
    // CS_DBLCLKS is the style that lets the mouse test receive WM_LBUTTONDBLCLK for a second
    // click.
    EXPECT_EQ(record.style, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC);
    EXPECT_EQ(record.classExtra, 0);
    EXPECT_EQ(record.windowExtra, 30);
    EXPECT_EQ(record.instance, GetModuleHandle());
    EXPECT_EQ(record.icon, LoadStandardIcon(IDI_APPLICATION));
    EXPECT_EQ(record.smallIcon, record.icon);
    EXPECT_EQ(record.cursor, LoadStandardCursor(IDC_ARROW));
    EXPECT_EQ(record.background, GetStockBrush(WHITE_BRUSH));
    EXPECT_TRUE(record.menuName.empty());
    EXPECT_FALSE(WindowUtil::RegisterWindowClass(0, "spinewindowtest")) << "class names compare without case";

    // A non-zero icon replaces the standard one in both icon fields. The suite's own class passed
    // 0 and got IDI_APPLICATION above.
    ASSERT_TRUE(WindowUtil::RegisterWindowClass(0x77, "SpineIconTest"));
    ASSERT_TRUE(GetClassInfo("SpineIconTest", record));
    EXPECT_EQ(record.icon, 0x77u);
    EXPECT_EQ(record.smallIcon, 0x77u);
    // The suite's teardown unregisters only kClassName, so this second class has to be removed
    // here.
    UnregisterClass("SpineIconTest");
}

TEST_F(Windows, MainWindowIsHiddenUntilShownWithTheExactClientArea)
{
    RecordProperty("video_driver", GetVideoDriverName());
    // Comparing the two answers holds under either driver: both are true with the dummy driver and
    // both false with a real one.
    EXPECT_EQ(GetVideoDriverName() == "dummy", IsHeadless());
    EXPECT_EQ(WindowUtil::GetMainWindow(), main_);
    EXPECT_EQ(WindowUtil::GetMainWindowRect(), (Rect{0, 0, 1024, 768}));
    EXPECT_FALSE(IsWindowVisible(main_));
    NativeWindowInfo native;
    // Visibility is asked twice, from the window record and from the native window, since Show has
    // to change both.
    ASSERT_TRUE(GetNativeWindowInfo(main_, native));
    EXPECT_FALSE(native.shown);
    EXPECT_EQ(native.clientWidth, 1024);
    EXPECT_EQ(native.clientHeight, 768);
    Rect client;
    ASSERT_TRUE(GetClientRect(main_, client));
    EXPECT_EQ(client, (Rect{0, 0, 1024, 768}));

    EXPECT_TRUE(WindowUtil::Show(main_));
    EXPECT_TRUE(IsWindowVisible(main_));
    ASSERT_TRUE(GetNativeWindowInfo(main_, native));
    EXPECT_TRUE(native.shown);
}

TEST_F(Windows, TitleInTheAnsiCodePageReachesTheSystemAsUtf8)
{
    const std::string utf8 = "\xEC\x98\xAC\xEB\xB0\x94\xEB\x84\xA4 Olvane"; // Korean, then Latin
    // The title goes in as code page bytes. The native window must report it as UTF-8 again, while
    // GetWindowText gives back the code page bytes unchanged.
    ASSERT_TRUE(SetWindowText(main_, Utf8ToAnsi(utf8)));
    NativeWindowInfo native;
    ASSERT_TRUE(GetNativeWindowInfo(main_, native));
    EXPECT_EQ(native.titleUtf8, utf8);
    EXPECT_EQ(GetWindowText(main_), Utf8ToAnsi(utf8));
}

TEST_F(Windows, CenterWindowOnAFullHdScreen)
{
    SetScreenSize(1920, 1080);
    ASSERT_TRUE(WindowUtil::CenterWindow(main_));
    Rect outer;
    ASSERT_TRUE(GetWindowRect(main_, outer));
    // (1920 - 1024) / 2 = 448 and (1080 - 768) / 2 = 156. The outer corner lands there although
    // the size used is that of the client area, so the frame is not counted in the centring.
    EXPECT_EQ(outer.left, 448);
    EXPECT_EQ(outer.top, 156);
    NativeWindowInfo native;
    ASSERT_TRUE(GetNativeWindowInfo(main_, native));
    EXPECT_EQ(native.clientWidth, 1024) << "moving keeps the size";
}

TEST_F(Windows, ControlsAreCreatedAtTheOriginWithTheAdjustedSizeAndPlacedByMove)
{
    // This is 80 by 30 at (100, 100). Creation uses only the size, and the position takes effect
    // with Move further down.
    const Rect rect{100, 100, 180, 130};
    const WindowHandle plain = WindowUtil::CreateButton(main_, 7, "OK", rect, WS_CHILD | WS_VISIBLE, nullptr);
    const WindowHandle bordered = WindowUtil::CreateEdit(main_, 8, rect, WS_CHILD | WS_BORDER, nullptr);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(bordered, nullptr);

    // Gives a control's outer rectangle in the client coordinates of main_: the top left corner is
    // converted, then the unconverted width and height are added to it.
    auto placement = [this](WindowHandle control)
    {
        Rect outer;
        GetWindowRect(control, outer);
        Point corner{outer.left, outer.top};
        ScreenToClient(main_, corner);
        return Rect{corner.x, corner.y, corner.x + outer.right - outer.left,
                    corner.y + outer.bottom - outer.top};
    };
    EXPECT_EQ(placement(plain), (Rect{0, 0, 80, 30}));
    EXPECT_EQ(placement(bordered), (Rect{0, 0, 82, 32})) << "a border adds a pixel on each side";
    EXPECT_EQ(GetClassName(plain), "button");
    EXPECT_EQ(GetWindowText(plain), "OK");
    EXPECT_EQ(GetControlId(plain), 7);
    EXPECT_EQ(GetParent(plain), main_);
    EXPECT_EQ(GetClassName(bordered), "edit");
    EXPECT_EQ(GetWindowText(bordered), "");

    ASSERT_TRUE(WindowUtil::Move(plain, rect));
    EXPECT_EQ(placement(plain), (Rect{100, 100, 180, 130}));

    // Destroys the parent only, to show that the button goes with it. TearDown then gets the same
    // handle again.
    DestroyWindow(main_);
    EXPECT_FALSE(IsWindow(plain)) << "children go with their parent";
}

TEST_F(Windows, PointConversionsGoThroughTheOuterCorner)
{
    // With SWP_NOSIZE the two zeros for width and height are ignored, so the window moves and
    // keeps its size.
    ASSERT_TRUE(SetWindowPos(main_, nullptr, 448, 156, 0, 0, SWP_NOSIZE));
    Rect outer;
    GetWindowRect(main_, outer);
    // The client origin in screen coordinates minus the outer corner gives the thickness of the
    // frame. It is measured because it differs between video drivers and window managers.
    Point client{0, 0};
    ClientToScreen(main_, client);
    const Point frame{client.x - outer.left, client.y - outer.top}; // the frame's left and top
    EXPECT_GT(frame.y, frame.x) << "the caption is above the client area";

    Point point{10, 10};
    ASSERT_TRUE(WindowUtil::WindowToScreen(point, main_));
    // Window coordinates count from the outer corner: 10 + 448 = 458 and 10 + 156 = 166.
    EXPECT_EQ(point, (Point{458, 166}));
    ASSERT_TRUE(WindowUtil::ScreenToWindow(point, main_));
    EXPECT_EQ(point, (Point{10, 10}));

    ASSERT_TRUE(WindowUtil::WindowToClient(point, main_));
    // Client coordinates start inside the frame, so its thickness is subtracted. The result is
    // negative where the frame is thicker than 10 pixels.
    EXPECT_EQ(point, (Point{10 - frame.x, 10 - frame.y}));
    ASSERT_TRUE(WindowUtil::ClientToWindow(point, main_));
    EXPECT_EQ(point, (Point{10, 10}));

    EXPECT_FALSE(WindowUtil::WindowToScreen(point, nullptr));
}

TEST_F(Windows, HandledMessageSkipsTheDefaultProcessingAndAnUnhandledOneReachesIt)
{
    // The dispatcher is not removed after this test, so it must not refer to a local that dies
    // with it. A static can be named without a capture, and the comparison keeps the handler from
    // claiming WM_CLOSE for other windows.
    static WindowHandle kept = nullptr;
    kept = main_;
    WindowUtil::AddDispatcher(WM_CLOSE,
                              [](Tarn::WindowHandle window, unsigned, long) { return window == kept; });

    // The result is 0 whether or not a dispatcher handled the message, so only IsWindow tells the
    // two cases apart.
    EXPECT_EQ(WindowUtil::WindowProc(main_, WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(IsWindow(main_)) << "handled: not destroyed";

    // A window of the same class passes through the same dispatchers, but it is not the kept one,
    // so its WM_CLOSE goes on to the default processing.
    const WindowHandle other = WindowUtil::CreateStyledWindow(0, nullptr, WS_CAPTION, "Other", kClassName,
                                                              {0, 0, 200, 100}, GetModuleHandle());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(WindowUtil::WindowProc(other, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(IsWindow(other)) << "unhandled: the default processing destroyed it";
    EXPECT_EQ(DestroyedWindows().count(other), 1u);
    EXPECT_EQ(WindowUtil::GetMainWindow(), main_) << "a styled window is not recorded";
}

TEST_F(Windows, DefaultProcessingClosesOnTheCloseCommandAndOnAltF4)
{
    // The low four bits of a WM_SYSCOMMAND wParam are reserved for the system, so they must be
    // masked off before comparing: 0xF063 & 0xFFF0 is 0xF060, which is SC_CLOSE.
    EXPECT_EQ(WindowUtil::WindowProc(main_, WM_SYSCOMMAND, SC_CLOSE | 0x3, 0), 0);
    EXPECT_FALSE(IsWindow(main_));
    EXPECT_EQ(DestroyedWindows().count(main_), 1u);

    // The first half destroyed the window, so Alt+F4 needs a new one. Storing it in main_ leaves
    // its clean-up to TearDown.
    main_ = WindowUtil::CreateMainWindow(GetModuleHandle(), "Spine", kClassName, {0, 0, 1024, 768});
    WindowUtil::WindowProc(main_, WM_SYSKEYDOWN, VK_F4, 0);
    EXPECT_TRUE(IsWindow(main_)) << "F4 alone";
    // The Alt press goes through the queue before F4 is sent again. The same F4 call that left the
    // window open above now closes it.
    PostMessage(main_, WM_SYSKEYDOWN, VK_MENU, 0);
    TakeAll();
    WindowUtil::WindowProc(main_, WM_SYSKEYDOWN, VK_F4, 0);
    EXPECT_FALSE(IsWindow(main_));
    // The held Alt outlasts the window, so it is released with a message to no window. Otherwise a
    // later test would start with Alt down.
    PostMessage(nullptr, WM_SYSKEYUP, VK_MENU, 0);
    TakeAll();
}

TEST_F(Windows, CloseBoxAndFocusArriveAsMessages)
{
    ASSERT_TRUE(SimulateCloseBox(main_));
    ASSERT_TRUE(SimulateFocus(main_, false));
    ASSERT_TRUE(SimulateFocus(main_, true));
    // TakeAll and not Input, because the WM_ACTIVATEAPP messages are part of what is checked here.
    const std::vector<Message> messages = TakeAll();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].window, main_);
    EXPECT_EQ(messages[0].message, WM_SYSCOMMAND);
    EXPECT_EQ(messages[0].wParam, SC_CLOSE);
    EXPECT_EQ(messages[1].message, WM_ACTIVATEAPP);
    EXPECT_EQ(messages[1].wParam, 0u);
    EXPECT_EQ(messages[2].message, WM_ACTIVATEAPP);
    EXPECT_EQ(messages[2].wParam, 1u);

    // The signal names no window, yet the close command must be addressed to the main window.
    ASSERT_TRUE(SimulateQuitSignal());
    const std::vector<Message> quit = Input();
    ASSERT_EQ(quit.size(), 1u);
    EXPECT_EQ(quit[0].message, WM_SYSCOMMAND) << "a terminating signal closes like the close box";
    EXPECT_EQ(quit[0].window, main_);
}

TEST_F(Windows, KeysArriveWithTheirVirtualKeyCodes)
{
    // Letters and digits are their own key codes. VK_F4 + 8 is F12 and VK_NUMPAD0 + 5 is the 5 of
    // the number pad.
    const unsigned keys[] = {VK_RETURN, VK_SPACE, VK_LEFT,    VK_UP,    VK_RIGHT,       VK_DOWN,   'A',
                             'Z',       '0',      '9',        VK_F1,    VK_F4 + 8,      VK_ESCAPE, VK_TAB,
                             VK_BACK,   VK_SHIFT, VK_CONTROL, VK_OEM_2, VK_NUMPAD0 + 5, VK_HANGUL};
    for (unsigned key : keys)
    {
        ASSERT_TRUE(SimulateKey(main_, key, true)) << key;
        ASSERT_TRUE(SimulateKey(main_, key, false)) << key;
        // The queue is emptied after each press and release, so the two messages can only belong
        // to the current key.
        const std::vector<Message> messages = Input();
        ASSERT_EQ(messages.size(), 2u) << key;
        EXPECT_EQ(messages[0].message, WM_KEYDOWN) << key;
        EXPECT_EQ(messages[0].wParam, key);
        EXPECT_EQ(messages[0].window, main_);
        EXPECT_EQ(messages[0].lParam & 0xFFFF, 1) << "repeat count";
        // Bit 31 of lParam is the transition state: clear on a press, set on a release. The 1 is
        // widened first because 1 << 31 does not fit a signed int.
        EXPECT_EQ(messages[0].lParam & (intptr_t{1} << 31), 0);
        EXPECT_EQ(messages[1].message, WM_KEYUP) << key;
        EXPECT_EQ(messages[1].wParam, key);
        EXPECT_NE(messages[1].lParam & (intptr_t{1} << 31), 0) << "released";
    }
}

TEST_F(Windows, EachKeyGivesOneCharacterWhetherTranslatedOrTyped)
{
    // A letter comes as text input: the key press is not translated.
    SimulateKey(main_, 'A', true);
    SimulateTextInput(main_, "a");
    SimulateKey(main_, 'A', false);
    // Enter gives no text input: its character comes from the translation.
    SimulateKey(main_, VK_RETURN, true);
    SimulateKey(main_, VK_RETURN, false);

    std::vector<uintptr_t> characters;
    Message message;
    // Translating may put a new WM_CHAR into the queue, and a later round of this same loop finds
    // it. Taking all the messages first and translating afterwards would miss the character of
    // Enter.
    while (TakeMessage(message))
    {
        if (message.message == WM_CHAR)
        {
            characters.push_back(message.wParam);
        }
        TranslateMessage(message);
    }
    // One 'a' and one carriage return: a second 'a' would mean that the key press was translated
    // besides the text input.
    EXPECT_EQ(characters, (std::vector<uintptr_t>{'a', 13}));
}

TEST_F(Windows, DoubleByteCharacterArrivesAsLeadThenTrailByte)
{
    ASSERT_TRUE(SimulateTextInput(main_, "\xEA\xB0\x80")); // U+AC00, B0 A1 in code page 949
    const std::vector<Message> messages = Input();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, WM_CHAR);
    // Each WM_CHAR carries a single byte. The lead byte has to come first, since a reader joins it
    // with the byte that follows.
    EXPECT_EQ(messages[0].wParam, 0xB0u);
    EXPECT_EQ(messages[1].wParam, 0xA1u);
}

TEST_F(Windows, TextEditingGoesToTheHookOrNowhere)
{
    // These are two of the three bytes of U+AC00, an unfinished sequence. With no hook installed,
    // text being composed makes no message at all.
    SimulateTextEditing(main_, "\xEA\xB0", 0, 1);
    EXPECT_TRUE(Input().empty());

    std::vector<TextInputEvent> seen;
    SetTextInputHook(
        [&](const TextInputEvent& event)
        {
            seen.push_back(event);
            // Returning true consumes the event. That is why the plain "x", which would otherwise
            // arrive as WM_CHAR, leaves the queue empty.
            return true;
        });
    SimulateTextEditing(main_, "\xEA\xB0\x80", 0, 1);
    SimulateTextInput(main_, "x");
    EXPECT_TRUE(Input().empty()) << "the hook consumed both";
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].editing);
    EXPECT_EQ(seen[0].utf8, "\xEA\xB0\x80");
    // The length is the one passed to SimulateTextEditing, not the three bytes of the text.
    EXPECT_EQ(seen[0].length, 1);
    EXPECT_EQ(seen[0].window, main_);
    EXPECT_FALSE(seen[1].editing);
}

TEST_F(Windows, MouseArrivesInClientCoordinates)
{
    SimulateMouseMove(main_, 10, 20);
    SimulateMouseMove(main_, -5, 7);
    SimulateMouseButton(main_, MouseButton::Left, true, 1, 10, 20);
    SimulateMouseButton(main_, MouseButton::Left, false, 1, 10, 20);
    // The click count of 2 turns this press into a double click, which arrives in place of a
    // second WM_LBUTTONDOWN and not in addition to it.
    SimulateMouseButton(main_, MouseButton::Left, true, 2, 10, 20);
    SimulateMouseButton(main_, MouseButton::Left, false, 2, 10, 20);
    SimulateMouseButton(main_, MouseButton::Right, true, 1, 3, 4);
    SimulateMouseButton(main_, MouseButton::Right, false, 1, 3, 4);
    SimulateWheel(main_, 1);
    SimulateWheel(main_, -1);

    const std::vector<Message> m = Input();
    // Ten simulated events give ten messages in the same order, so m[i] below belongs to the i-th
    // call above, counted from 0.
    ASSERT_EQ(m.size(), 10u);
    EXPECT_EQ(m[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(m[0].lParam, MakeLParam(10, 20));
    // Coordinates left of the client area are negative. -5 is stored as 0xFFFB in the low word and
    // would read as 65531 without sign extension.
    EXPECT_EQ(SignedLowWord(m[1].lParam), -5);
    EXPECT_EQ(SignedHighWord(m[1].lParam), 7);
    EXPECT_EQ(m[2].message, WM_LBUTTONDOWN);
    // The button flags give the state after the event, so MK_LBUTTON is set on the press and
    // already clear on the release.
    EXPECT_NE(m[2].wParam & MK_LBUTTON, 0u);
    EXPECT_EQ(m[2].lParam, MakeLParam(10, 20));
    EXPECT_EQ(m[3].message, WM_LBUTTONUP);
    EXPECT_EQ(m[3].wParam & MK_LBUTTON, 0u);
    EXPECT_EQ(m[4].message, WM_LBUTTONDBLCLK) << "the class asks for double clicks";
    EXPECT_EQ(m[5].message, WM_LBUTTONUP);
    EXPECT_EQ(m[6].message, WM_RBUTTONDOWN);
    EXPECT_EQ(m[7].message, WM_RBUTTONUP);
    EXPECT_EQ(m[8].message, WM_MOUSEWHEEL);
    // The wheel's movement is in the high word of wParam, which is unsigned. The cast and the
    // signed read are needed for the notch towards the user to come out negative.
    EXPECT_EQ(SignedHighWord(static_cast<intptr_t>(m[8].wParam)), WHEEL_DELTA);
    EXPECT_EQ(SignedHighWord(static_cast<intptr_t>(m[9].wParam)), -WHEEL_DELTA);
}

TEST_F(Windows, WaitingEndsWhenAnEventArrives)
{
    // A time-out of 0 only polls. It finds nothing because SetUp has emptied the queue.
    EXPECT_FALSE(WaitForMessage(0));
    SimulateCloseBox(main_);
    EXPECT_TRUE(WaitForMessage(10000)) << "returns with the event, long before the time-out";
}

// The wait sleeps for real (on the message queue headless, in SDL under a display); a message that
// another thread posts meanwhile ends it at once. The time-out is long enough that a wait the post
// failed to end shows plainly, whatever the machine's load.
TEST_F(Windows, AMessagePostedByAnotherThreadEndsTheWait)
{
    constexpr uint32_t kTimeoutMs = 60000;
    // Numbers from WM_APP up are left to applications, so no system message can be mistaken for
    // this one.
    constexpr unsigned kPosted = WM_APP + 31;
    // A plain bool is enough: the poster writes it, and this thread reads it only after the join.
    bool posterSawTheWait = false;
    std::thread poster(
        [&]
        {
            // Posting only once the main thread sleeps makes sure that the post ends a running
            // wait. Posted earlier, the message would be waiting already and the wait would never
            // sleep.
            posterSawTheWait = TarnTest::WaitUntilMainThreadSleeps();
            PostMessage(nullptr, kPosted, 0, 0);
        });
    const auto start = std::chrono::steady_clock::now();
    const bool woken = WaitForMessage(kTimeoutMs);
    const auto waited = std::chrono::steady_clock::now() - start;
    poster.join();
    EXPECT_TRUE(posterSawTheWait);
    EXPECT_TRUE(woken);
    // Half the time-out separates the two outcomes: a wait that ran out takes at least about 60
    // seconds, while one that was woken may be slow by up to 30.
    EXPECT_LT(waited, std::chrono::milliseconds(kTimeoutMs / 2)) << "the post ended the wait";
    bool taken = false;
    for (const Message& message : TakeAll())
    {
        taken = taken || message.message == kPosted;
    }
    EXPECT_TRUE(taken);
}

// Under an X server the frame loop's wait sleeps on the display's connection: an event the server
// delivers meanwhile ends it, long before its time-out, whether or not it makes a message.
TEST_F(Windows, AnEventFromTheDisplayEndsTheWait)
{
    if (GetVideoDriverName() != "x11")
    {
        GTEST_SKIP() << "no X11 display";
    }
    TestHost::OtherDisplayClient other;
    ASSERT_TRUE(other.Usable());
    bool sent = false;
    std::thread sender(
        [&]
        {
            if (TarnTest::WaitUntilMainThreadSleeps())
            {
                // "Spine" is the title that SetUp gives main_, so the two have to change together.
                sent = other.SendTo("Spine");
            }
        });
    constexpr uint32_t kTimeoutMs = 60000;
    const auto start = std::chrono::steady_clock::now();
    // Only the duration is judged, since the event may end this wait without making a message.
    WaitForInput(kTimeoutMs);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The join comes before the assertion, because a failed ASSERT returns from the test, and
    // destroying a thread that is still joinable ends the program.
    sender.join();
    ASSERT_TRUE(sent);
    EXPECT_LT(waited, std::chrono::milliseconds(kTimeoutMs / 2)) << "the event ended the wait";
}

// The same event wakes the wait for a message too, but makes no message: that wait sleeps on
// until the message that another thread posts later.
TEST_F(Windows, AnEventThatMakesNoMessageLeavesTheWaitForAMessageWaiting)
{
    if (GetVideoDriverName() != "x11")
    {
        GTEST_SKIP() << "no X11 display";
    }
    TestHost::OtherDisplayClient other;
    ASSERT_TRUE(other.Usable());
    constexpr unsigned kPosted = WM_APP + 32;
    bool sent = false;
    bool sleptAgain = false;
    std::thread sender(
        [&]
        {
            if (!TarnTest::WaitUntilMainThreadSleeps())
            {
                return;
            }
            // The count is read before the event is sent. Read afterwards, it might already
            // include the new sleep, and the wait below would look for one more that never comes.
            const long sleeps = TarnTest::SleepsOfMainThread();
            sent = other.SendTo("Spine");
            sleptAgain = TarnTest::WaitUntilMainThreadSleeps(sleeps);
            // Posted even if no second sleep was seen, so that the main thread need not sit out
            // its whole time-out.
            PostMessage(nullptr, kPosted, 0, 0);
        });
    const bool woken = WaitForMessage(60000);
    sender.join();
    ASSERT_TRUE(sent);
    EXPECT_TRUE(sleptAgain);
    EXPECT_TRUE(woken) << "a message can be taken when the wait ends";
    bool taken = false;
    for (const Message& message : TakeAll())
    {
        taken = taken || message.message == kPosted;
    }
    EXPECT_TRUE(taken);
}

// Uses no fixture, so the test itself creates no main window that could serve as a parent.
TEST(WindowsWithoutVideo, ChildNeedsALiveParentAndUnknownClassesFail)
{
    CreateWindowParams params;
    params.className = "button";
    params.style = WS_CHILD;
    EXPECT_EQ(CreateWindow(params), nullptr);
    params.className = "NoSuchClass";
    // Without WS_CHILD no parent is needed, so the unknown class is the one reason left for the
    // failure.
    params.style = 0;
    EXPECT_EQ(CreateWindow(params), nullptr);
}

} // namespace
