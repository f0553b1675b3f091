// The input dispatchers and the state they keep: KeyState and MouseState.
#include "core/InputDispatchers.h"
#include "core/KeyState.h"
#include "core/MouseState.h"
#include "core/WindowUtil.h"
#include "platform/window/WindowMessages.h"

#include <gtest/gtest.h>

namespace
{

using namespace Platform; // message numbers
using Tarn::KeyState;
using Tarn::MousePoint;
using Tarn::MouseState;

// Feeds window messages through the dispatcher registry and checks what the keyboard and mouse
// state report afterwards. Both states are static and outlive a test, so the fixture registers the
// dispatchers once for the suite and puts the state back to a known start before each test. A move
// packs its position into lParam, and the wheel carries its turn in the high word of wParam.
// Reading a button press consumes it, while a double-click flag stays until a release or a
// deactivation.
bool Send(unsigned message, unsigned wParam = 0, long lParam = 0)
{
    return Tarn::WindowUtil::Dispatch(message, nullptr, wParam, lParam);
}

// Packs a position as mouse messages carry it, x in the low word and y in the high word: At(40,
// 50) is 0x00320028.
long At(int x, int y)
{
    return static_cast<long>(MakeLParam(x, y));
}

class Input : public ::testing::Test
{
protected:
    // Once per suite is enough, and a repeat would be refused: the registry keeps the first
    // dispatcher for a message.
    static void SetUpTestSuite() { Tarn::AddInputDispatchers(); }
    void SetUp() override
    {
        KeyState::Reset();
        MouseState::Reset();
        // The positions are set back separately, so no test starts from a cursor or press point
        // left by the one before.
        MouseState::SetCursor({});
        MouseState::SetLeftPress({});
        MouseState::SetRightPress({});
    }
};

// Move and key messages answer false even though they change the state, so the answer doesn't tell
// whether a message had an effect.
TEST_F(Input, HandledAnswersFollowTheTable)
{
    struct Case
    {
        unsigned message;
        bool handled;
    };
    const Case cases[] = {
        {WM_ACTIVATEAPP, true},   {WM_LBUTTONDBLCLK, true}, {WM_LBUTTONDOWN, true}, {WM_LBUTTONUP, true},
        {WM_RBUTTONDBLCLK, true}, {WM_RBUTTONDOWN, true},   {WM_RBUTTONUP, true},   {WM_MOUSEWHEEL, true},
        {WM_MOUSEMOVE, false},    {WM_KEYDOWN, false},      {WM_KEYUP, false},      {WM_SYSKEYDOWN, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Send(c.message, 1, 0), c.handled) << std::hex << c.message;
    }
}

TEST_F(Input, KeyMessagesSetAndClearTheKeyBitEvenWhenSeenTwice)
{
    Send(WM_KEYDOWN, VK_RETURN);
    Send(WM_KEYDOWN, VK_RETURN); // once in the frame loop, once in the window procedure
    // 13 is the value of VK_RETURN: the key set is indexed by the raw wParam. A toggle would fail
    // here, since two downs would leave the key up.
    EXPECT_TRUE(KeyState::IsDown(13));
    EXPECT_FALSE(KeyState::IsDown(VK_SPACE));
    Send(WM_KEYUP, VK_RETURN);
    Send(WM_KEYUP, VK_RETURN);
    EXPECT_FALSE(KeyState::IsDown(13));
}

TEST_F(Input, SystemKeysDoNotChangeTheKeyState)
{
    Send(WM_SYSKEYDOWN, VK_F4);
    EXPECT_FALSE(KeyState::IsDown(VK_F4));
}

TEST_F(Input, KeyCodesOutsideTheSetAreIgnored)
{
    // 255 is the last valid code. Setting 256 is dropped, and asking for it answers false.
    KeyState::SetDown(256);
    KeyState::SetDown(255);
    EXPECT_FALSE(KeyState::IsDown(256));
    EXPECT_TRUE(KeyState::IsDown(255));
}

TEST_F(Input, DeactivationClearsKeysAndFlagsButKeepsPositions)
{
    Send(WM_KEYDOWN, VK_LEFT);
    Send(WM_MOUSEMOVE, 0, At(40, 50));
    Send(WM_LBUTTONDOWN);
    Send(WM_RBUTTONDOWN);
    Send(WM_LBUTTONDBLCLK);
    Send(WM_RBUTTONDBLCLK);
    Send(WM_MOUSEWHEEL, 0xFF880000u); // -120

    Send(WM_ACTIVATEAPP, 1);
    EXPECT_TRUE(KeyState::IsDown(VK_LEFT)) << "activation changes nothing";

    Send(WM_ACTIVATEAPP, 0);
    EXPECT_FALSE(KeyState::IsDown(VK_LEFT));
    EXPECT_FALSE(MouseState::TakeLeftDown());
    EXPECT_FALSE(MouseState::TakeRightDown());
    EXPECT_FALSE(MouseState::IsLeftDouble());
    EXPECT_FALSE(MouseState::IsRightDouble());
    EXPECT_EQ(MouseState::GetWheel(), 0);
    EXPECT_EQ(MouseState::GetCursor(), (MousePoint{40, 50}));
    // The presses were sent with lParam 0, so 40, 50 can only come from the earlier move.
    EXPECT_EQ(MouseState::GetLeftPress(), (MousePoint{40, 50}));
    EXPECT_EQ(MouseState::GetRightPress(), (MousePoint{40, 50}));
}

TEST_F(Input, WheelDirectionFromTheSignedHighWord)
{
    struct Case
    {
        unsigned wParam;
        int direction;
    };
    // The high word is read as signed: 0x0078 is 120 and gives 1, 0x8000 is -32768 and gives -1. A
    // zero turn counts as 1, and the 8 in the low word has no influence.
    const Case cases[] = {
        {0x00780000u, 1}, {0x00000000u, 1}, {0x00000008u, 1}, {0xFF880000u, -1}, {0x80000000u, -1}};
    for (const Case& c : cases)
    {
        Send(WM_MOUSEWHEEL, c.wParam);
        EXPECT_EQ(MouseState::GetWheel(), c.direction) << std::hex << c.wParam;
    }
}

TEST_F(Input, PressIsReportedOnceAndAReleaseBeforeReadingLosesIt)
{
    Send(WM_LBUTTONDOWN);
    EXPECT_TRUE(MouseState::TakeLeftDown());
    EXPECT_FALSE(MouseState::TakeLeftDown()) << "still held, but already reported";

    Send(WM_LBUTTONDOWN);
    Send(WM_LBUTTONUP);
    EXPECT_FALSE(MouseState::TakeLeftDown());

    Send(WM_RBUTTONDOWN);
    EXPECT_TRUE(MouseState::TakeRightDown());
    EXPECT_FALSE(MouseState::TakeRightDown());
}

TEST_F(Input, ReleaseClearsTheDoubleClickFlag)
{
    Send(WM_LBUTTONDBLCLK);
    Send(WM_RBUTTONDBLCLK);
    EXPECT_TRUE(MouseState::IsLeftDouble());
    EXPECT_TRUE(MouseState::IsLeftDouble()) << "reading leaves it";
    Send(WM_LBUTTONUP);
    EXPECT_FALSE(MouseState::IsLeftDouble());
    EXPECT_TRUE(MouseState::IsRightDouble());
    Send(WM_RBUTTONUP);
    EXPECT_FALSE(MouseState::IsRightDouble());
}

TEST_F(Input, PressPositionIsTheLastMovePositionNotTheButtonMessages)
{
    Send(WM_MOUSEMOVE, 0, At(10, 20));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(300, 400));
    EXPECT_EQ(MouseState::GetLeftPress(), (MousePoint{10, 20}));

    // -5 travels as 0xFFFB; read as unsigned it would come back as 65531.
    Send(WM_MOUSEMOVE, 0, At(-5, -7));
    Send(WM_RBUTTONDOWN, MK_RBUTTON, At(1, 1));
    EXPECT_EQ(MouseState::GetRightPress(), (MousePoint{-5, -7})) << "coordinates are signed 16-bit";
    EXPECT_EQ(MouseState::GetLeftPress(), (MousePoint{10, 20}));
}

} // namespace
