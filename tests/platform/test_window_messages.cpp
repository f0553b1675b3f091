// The message queue without windows: order, the quit message, the message source, and the
// characters that key translation produces.
#include "platform/window/Messages.h"
#include "platform/window/WindowMessages.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{

using namespace Platform;

// Tests of the queue through its free functions. They share one queue and one message source, so
// the fixture clears the queue before and after each test. The helpers take what they post,
// because key state changes when a key message is taken, not when it is posted.
class MessageQueue : public ::testing::Test
{
protected:
    void SetUp() override { ClearMessages(); }
    void TearDown() override
    {
        // A test's source may capture its locals by reference, so it must not outlive the test.
        SetMessageSource({});
        ClearMessages();
    }

    // Drains the queue until TakeMessage finds nothing, which also asks an installed source for
    // more.
    static std::vector<unsigned> TakeAllNumbers()
    {
        std::vector<unsigned> numbers;
        Message message;
        while (TakeMessage(message))
        {
            numbers.push_back(message.message);
        }
        return numbers;
    }

    // Presses and releases a key as the frame loop takes it (which keeps the key state) and returns
    // the character its translation produced.
    static std::optional<uintptr_t> CharacterOf(unsigned virtualKey)
    {
        PostMessage(nullptr, WM_KEYDOWN, virtualKey, 0);
        Message key;
        EXPECT_TRUE(TakeMessage(key));
        std::optional<uintptr_t> character;
        // A translated character is put at the front of the queue, so the next message taken is
        // the WM_CHAR.
        if (TranslateMessage(key))
        {
            Message translated;
            EXPECT_TRUE(TakeMessage(translated));
            EXPECT_EQ(translated.message, WM_CHAR);
            character = translated.wParam;
        }
        // The release is taken too, so the key does not stay down for the next call.
        PostMessage(nullptr, WM_KEYUP, virtualKey, 0);
        TakeMessage(key);
        return character;
    }

    // Takes a key press without a release, so characters translated afterwards see the key as
    // held.
    static void Hold(unsigned virtualKey)
    {
        PostMessage(nullptr, WM_KEYDOWN, virtualKey, 0);
        Message message;
        TakeMessage(message);
    }
};

TEST_F(MessageQueue, MessagesComeInOrderAndQuitComesAfterThem)
{
    PostMessage(nullptr, WM_APP + 1, 0, 0);
    // Posted between two messages but delivered after both: the quit request waits until the queue
    // is empty. Its exit code, 3, arrives in wParam.
    PostQuitMessage(3);
    PostMessage(nullptr, WM_APP + 2, 0, 0);

    Message message;
    ASSERT_TRUE(TakeMessage(message));
    EXPECT_EQ(message.message, WM_APP + 1);
    ASSERT_TRUE(TakeMessage(message));
    EXPECT_EQ(message.message, WM_APP + 2);
    ASSERT_TRUE(TakeMessage(message));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_EQ(message.window, nullptr);
    EXPECT_FALSE(TakeMessage(message)) << "the quit request is taken once";
}

TEST_F(MessageQueue, PostingToAHandleThatIsNoWindowIsRefused)
{
    // An invented value that belongs to no window: posting to it queues nothing, and dispatching
    // to it returns 0.
    auto* stale = reinterpret_cast<WindowHandle>(uintptr_t{0xDEAD});
    EXPECT_FALSE(PostMessage(stale, WM_APP, 0, 0));
    EXPECT_TRUE(TakeAllNumbers().empty());
    EXPECT_EQ(DispatchMessage(Message{stale, WM_CLOSE, 0, 0, false}), 0);
}

TEST_F(MessageQueue, SourceIsAskedOnlyWhenNothingIsQueued)
{
    int asked = 0;
    SetMessageSource(
        [&]
        {
            // Posting on the first call only lets the drain end; a source that posted every time
            // would keep TakeAllNumbers looping.
            if (++asked == 1)
            {
                PostMessage(nullptr, WM_APP + 7, 0, 0);
            }
        });
    PostMessage(nullptr, WM_APP + 6, 0, 0);

    EXPECT_EQ(TakeAllNumbers(), (std::vector<unsigned>{WM_APP + 6, WM_APP + 7}));
    EXPECT_EQ(asked, 2); // once when the queue ran empty, once more to find nothing
}

TEST_F(MessageQueue, WaitReturnsAtOnceWhenSomethingIsWaiting)
{
    // With a timeout of 0 an empty queue gives false; a pending quit request alone counts as
    // something waiting.
    EXPECT_FALSE(WaitForMessage(0));
    PostQuitMessage(0);
    EXPECT_TRUE(WaitForMessage(0));
}

TEST_F(MessageQueue, TranslatedCharacterComesBeforeMessagesAlreadyQueued)
{
    PostMessage(nullptr, WM_KEYDOWN, 'Q', 0);
    // Queued before the translation, so a character appended at the end would come after it and
    // the order checks below would fail.
    PostMessage(nullptr, WM_APP + 3, 0, 0);
    Message key;
    ASSERT_TRUE(TakeMessage(key));
    ASSERT_TRUE(TranslateMessage(key));
    Message next;
    ASSERT_TRUE(TakeMessage(next));
    EXPECT_EQ(next.message, WM_CHAR);
    EXPECT_EQ(next.wParam, static_cast<uintptr_t>('q'));
    ASSERT_TRUE(TakeMessage(next));
    EXPECT_EQ(next.message, WM_APP + 3);
}

TEST_F(MessageQueue, KeysTranslateToTheirCharacters)
{
    struct Case
    {
        unsigned key;
        std::optional<uintptr_t> character;
    };
    // Letters come out in lower case because no Shift or Caps Lock is active. Keys with no
    // character give nullopt, as does 300, which lies above the 8-bit range of virtual keys.
    const Case cases[] = {
        {'A', 'a'},
        {'Z', 'z'},
        {'5', '5'},
        {VK_SPACE, ' '},
        {VK_RETURN, 13},
        {VK_BACK, 8},
        {VK_TAB, 9},
        {VK_ESCAPE, 27},
        {VK_OEM_MINUS, '-'},
        {VK_NUMPAD0 + 7, '7'},
        {VK_LEFT, std::nullopt},
        {VK_F1, std::nullopt},
        {VK_SHIFT, std::nullopt},
        {300, std::nullopt},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CharacterOf(c.key), c.character) << "key " << c.key;
    }
}

TEST_F(MessageQueue, ShiftCapsLockAndCtrlChangeTheCharacter)
{
    Hold(VK_SHIFT);
    EXPECT_EQ(CharacterOf('A'), uintptr_t{'A'});
    EXPECT_EQ(CharacterOf('1'), uintptr_t{'!'});
    EXPECT_EQ(CharacterOf(VK_OEM_2), uintptr_t{'?'});
    // Shift has to be up before the Caps Lock part, or the capital 'A' there would prove nothing.
    PostMessage(nullptr, WM_KEYUP, VK_SHIFT, 0);
    Message up;
    TakeMessage(up);

    CharacterOf(VK_CAPITAL); // pressing Caps Lock toggles it on
    EXPECT_EQ(CharacterOf('A'), uintptr_t{'A'});
    EXPECT_EQ(CharacterOf('1'), uintptr_t{'1'}) << "Caps Lock does not shift digits";
    CharacterOf(VK_CAPITAL);
    EXPECT_EQ(CharacterOf('A'), uintptr_t{'a'});

    Hold(VK_CONTROL);
    // Ctrl turns a letter into its place in the alphabet, so 'C' gives 3. Return gives 10 instead
    // of 13, and a digit gives no character.
    EXPECT_EQ(CharacterOf('C'), uintptr_t{3});
    EXPECT_EQ(CharacterOf(VK_RETURN), uintptr_t{10});
    EXPECT_EQ(CharacterOf('1'), std::nullopt);
}

TEST_F(MessageQueue, KeyWhoseCharacterComesAsTextInputIsNotTranslated)
{
    // The last field, true here, marks a key whose character arrives separately as text input;
    // translating it as well would enter the letter twice.
    Message key{nullptr, WM_KEYDOWN, 'A', 0, true};
    EXPECT_FALSE(TranslateMessage(key));
    EXPECT_TRUE(TakeAllNumbers().empty());
}

TEST_F(MessageQueue, KeyStateFollowsTheKeyMessagesTaken)
{
    PostMessage(nullptr, WM_KEYDOWN, VK_MENU, 0);
    EXPECT_EQ(GetKeyState(VK_MENU), 0) << "not yet taken";
    Message message;
    TakeMessage(message);
    // The high bit, 0x8000, tells that the key is down; the mask leaves out the other bits of the
    // state.
    EXPECT_NE(GetKeyState(VK_MENU) & 0x8000, 0);
    // The release may come as WM_SYSKEYUP although the press was a WM_KEYDOWN; either kind updates
    // the state.
    PostMessage(nullptr, WM_SYSKEYUP, VK_MENU, 0);
    TakeMessage(message);
    EXPECT_EQ(GetKeyState(VK_MENU), 0);
}

} // namespace
