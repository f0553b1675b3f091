// SDL's text events on a real (headless) window reach the text-input state as IME messages: the
// window layer's hook, the input context and the dispatchers together, pumped as the frame loop does.
#include "ime/IME.h"
#include "ime/ImeDispatchers.h"
#include "ime/ImeState.h"

#include "core/InputDispatchers.h"
#include "core/WindowUtil.h"
#include "platform/ime/ImeInput.h"
#include "platform/system/System.h"
#include "platform/window/Messages.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WindowMessages.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace Platform;
using Tarn::WindowUtil;

const char* const kClassName = "ImeTestWindow";
constexpr KeyboardLayout kKoreanIme = 0xE0010412;

// UTF-8 of ㄱ 가 ㄴ 나.
const std::string kGiyeok = "\xE3\x84\xB1";
const std::string kGa = "\xEA\xB0\x80";
const std::string kNieun = "\xE3\x84\xB4";
const std::string kNa = "\xEB\x82\x98";

class ImeWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        SetHeadless(true);
        InstallImeSupport();
        Tarn::AddInputDispatchers();
        ASSERT_TRUE(WindowUtil::RegisterWindowClass(0, kClassName));
    }
    static void TearDownTestSuite()
    {
        UnregisterClass(kClassName);
        SetTextInputHook({});
        SetHeadless(false);
    }

    void SetUp() override
    {
        ClearMessages();
        ResetInputContext();
        ImeState::Instance().Reset();
        SetAnsiCodePage(949);
        SetKeyboardLayout(kKoreanIme);
        window_ = WindowUtil::CreateMainWindow(GetModuleHandle(), "IME", kClassName, {0, 0, 320, 240});
        ASSERT_NE(window_, nullptr);
        Pump();
        ImeState::Instance().AttachTarget(&field_);
    }
    void TearDown() override
    {
        DestroyWindow(window_);
        ClearMessages();
        ResetInputContext();
        ImeState::Instance().Reset();
    }

    // As the frame loop: the registry first, translation and the window procedure for the rest.
    std::vector<unsigned> Pump()
    {
        std::vector<unsigned> taken;
        Message message;
        while (TakeMessage(message))
        {
            taken.push_back(message.message);
            if (!WindowUtil::Dispatch(message.message, message.window, static_cast<unsigned>(message.wParam),
                                      static_cast<long>(message.lParam)))
            {
                TranslateMessage(message);
                DispatchMessage(message);
            }
        }
        return taken;
    }

    ImeState& State() { return ImeState::Instance(); }

    WindowHandle window_ = nullptr;
    std::string field_;
};

TEST_F(ImeWindow, CreatingTheWindowSetsUpTheLayout)
{
    EXPECT_EQ(State().layout, kKoreanIme);
    EXPECT_EQ(State().codePage, 949u);
    EXPECT_EQ(State().indicator, u"\uAC00");
    EXPECT_EQ(State().imeState, 1u);
    EXPECT_TRUE(IME::Instance().IsLoaded());
    EXPECT_FALSE(IME::Instance().HasPrivateDataAccess()) << "no private IME data on this platform";
}

TEST_F(ImeWindow, KoreanSyllablesComposeAndCommit)
{
    SimulateTextEditing(window_, kGiyeok, 1, 0);
    SimulateTextEditing(window_, kGa, 1, 0);
    EXPECT_EQ(Pump(),
              (std::vector<unsigned>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION}));
    EXPECT_EQ(State().composition, u"\uAC00");
    EXPECT_EQ(field_, "\xB0\xA1");

    // The IME commits a syllable as the next one starts, then the last one as typing ends.
    SimulateTextInput(window_, kGa);
    SimulateTextEditing(window_, kNieun, 1, 0);
    SimulateTextEditing(window_, kNa, 1, 0);
    SimulateTextInput(window_, kNa);
    SimulateTextEditing(window_, "", 0, 0);
    Pump();
    EXPECT_EQ(State().committed, u"\uAC00\uB098");
    EXPECT_EQ(State().composition, u"");
    EXPECT_FALSE(IsImeComposing());
    EXPECT_EQ(field_, "\xB0\xA1\xB3\xAA");
}

TEST_F(ImeWindow, AsciiTextStaysCharacterMessages)
{
    SimulateTextInput(window_, "hi");
    EXPECT_EQ(Pump(), (std::vector<unsigned>{WM_CHAR, WM_CHAR}));
    EXPECT_EQ(State().committed, u"hi");
}

TEST_F(ImeWindow, OtherTextOutsideACompositionIsCommittedWhole)
{
    SimulateTextInput(window_, "\xC3\xA9" + kGa); // é가: é has no cp949 byte form
    EXPECT_EQ(Pump(), (std::vector<unsigned>{WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION}));
    EXPECT_EQ(State().committed, u"\u00E9\uAC00");
}

TEST_F(ImeWindow, LongCompositionArrivesWhole)
{
    std::string kana; // twelve hiragana, 36 bytes: more than an editing event holds
    for (int i = 0; i < 12; ++i)
    {
        kana += "\xE3\x81\x82";
    }
    SimulateTextEditing(window_, kana, 2, 3);
    Pump();
    EXPECT_EQ(State().composition, std::u16string(12, u'\u3042'));
    EXPECT_EQ(State().clauseStart, 2);
    EXPECT_EQ(State().clauseEnd, 5);
}

} // namespace
