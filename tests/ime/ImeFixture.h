// The IME tests' fixture: the real dispatchers registered once through AddInputDispatchers, a fresh
// input context and text-input state per test, and a pump that offers the posted messages to the
// dispatcher registry as the frame loop does.
#pragma once

#include "core/InputDispatchers.h"
#include "core/WindowUtil.h"
#include "ime/ImeDispatchers.h"
#include "ime/ImeState.h"
#include "platform/ime/ImeInput.h"
#include "platform/system/System.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ImeTest
{

// cp949 bytes of 가 and 나, and their UTF-8.
inline const std::string kGaCp949 = "\xB0\xA1";
inline const std::string kNaCp949 = "\xB3\xAA";
inline const std::string kGaUtf8 = "\xEA\xB0\x80";
inline const std::string kNaUtf8 = "\xEB\x82\x98";

constexpr Platform::KeyboardLayout kKoreanIme = 0xE0010412;
constexpr Platform::KeyboardLayout kJapaneseIme = 0xE0010411;
constexpr Platform::KeyboardLayout kUsEnglish = 0x04090409;
constexpr Platform::KeyboardLayout kRussian = 0x04190419;

struct Handled
{
    unsigned message;
    bool handled;
};

class ImeFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static const bool registered = []
        {
            InstallImeSupport();
            Tarn::AddInputDispatchers();
            return true;
        }();
        (void)registered;
    }

    void SetUp() override
    {
        Platform::ClearMessages();
        Platform::ResetInputContext();
        ImeState::Instance().Reset();
        Platform::SetAnsiCodePage(949);
    }

    void TearDown() override
    {
        Platform::ClearMessages();
        Platform::ResetInputContext();
        ImeState::Instance().Reset();
    }

    ImeState& State() { return ImeState::Instance(); }

    // Every queued message through the registry; what each dispatcher answered.
    static std::vector<Handled> Pump()
    {
        std::vector<Handled> answers;
        Platform::Message message;
        while (Platform::TakeMessage(message))
        {
            const bool handled = Tarn::WindowUtil::Dispatch(message.message, message.window,
                                                            static_cast<unsigned int>(message.wParam),
                                                            static_cast<long>(message.lParam));
            answers.push_back({message.message, handled});
        }
        return answers;
    }

    static bool Post(unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0)
    {
        return Platform::PostMessage(nullptr, message, wParam, lParam);
    }

    // The layout the window starts with, through WM_CREATE.
    void Create(Platform::KeyboardLayout layout)
    {
        Platform::SetKeyboardLayout(layout);
        Post(Platform::WM_CREATE);
        Pump();
    }

    void Type(std::initializer_list<unsigned> codes)
    {
        for (unsigned code : codes)
        {
            Post(Platform::WM_CHAR, code, 1);
        }
        Pump();
    }
};

} // namespace ImeTest
