// Keyboard layouts: the tables, the set-up on window creation and language change, the IME status
// notifications and the locale as the layout's source.
#include "ImeFixture.h"

#include "ime/ImeTables.h"
#include "platform/ime/KeyboardLanguage.h"
#include "support/Host.h"

#include <cstdlib>
#include <optional>

namespace
{

using namespace ImeTest;
using namespace Platform; // message numbers

// Adds nothing to the fixture; the separate name puts these tests in a suite of their own. The two
// ImeTables tests below use plain TEST because they call free functions and need no input state.
class ImeLayout : public ImeFixture
{
};

TEST(ImeTables, LanguageToCharsetToCodePage)
{
    struct Row
    {
        uint16_t language;
        uint32_t charset;
        uint32_t codePage;
    };
    // The whole language id decides, not just its low byte: 0x0404, 0x0804 and 0x0C04 share the
    // low byte 0x04 but give charsets 136, 134 and 0, hence code pages 950, 936 and 1252.
    const Row rows[] = {
        {0x0401, 178, 1256}, {0x0402, 204, 1251}, {0x0419, 204, 1251}, {0x0422, 204, 1251},
        {0x0423, 204, 1251}, {0x0404, 136, 950},  {0x0804, 134, 936},  {0x0C04, 0, 1252},
        {0x0405, 238, 1250}, {0x040E, 238, 1250}, {0x0415, 238, 1250}, {0x0418, 238, 1250},
        {0x041A, 238, 1250}, {0x041B, 238, 1250}, {0x0424, 238, 1250}, {0x042F, 238, 1250},
        {0x0408, 161, 1253}, {0x040D, 177, 1255}, {0x0411, 128, 932},  {0x0412, 129, 949},
        {0x041E, 222, 874},  {0x041F, 162, 1254}, {0x0425, 186, 1257}, {0x0426, 186, 1257},
        {0x0427, 186, 1257}, {0x042A, 163, 1258}, {0x0409, 0, 1252},   {0x040C, 0, 1252},
        {0x0407, 0, 1252},   {0x0000, 0, 1252},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(LanguageToCharset(row.language), row.charset) << std::hex << row.language;
        EXPECT_EQ(CharsetToCodePage(LanguageToCharset(row.language)), row.codePage)
            << std::hex << row.language;
    }
    // A charset without an entry gets the same code page as charset 0, so callers always have one
    // to convert with.
    EXPECT_EQ(CharsetToCodePage(255), 1252u) << "a set not listed";
}

TEST(ImeTables, LocaleNamesGiveLanguages)
{
    struct Row
    {
        const char* locale;
        uint16_t language;
    };
    // The encoding and the @ suffix play no part in the result. The region counts where variants
    // differ: pt_BR gives 0x0416, pt_PT 0x0816. A bare zh counts as zh_CN, and an unknown name
    // such as xx_YY ends at 0x0409.
    const Row rows[] = {
        {"ko_KR.UTF-8", 0x0412},   {"ko", 0x0412},    {"ja_JP.eucJP", 0x0411}, {"zh_TW.UTF-8", 0x0404},
        {"zh_CN.GB18030", 0x0804}, {"zh", 0x0804},    {"pt_BR", 0x0416},       {"pt_PT", 0x0816},
        {"ru_RU.UTF-8@x", 0x0419}, {"de_CH", 0x0807}, {"C", 0x0409},           {"POSIX", 0x0409},
        {"C.UTF-8", 0x0409},       {"", 0x0409},      {"xx_YY", 0x0409},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(LanguageFromLocaleName(row.locale), row.language) << row.locale;
    }
}

TEST_F(ImeLayout, LayoutSetUpByLanguage)
{
    struct Row
    {
        KeyboardLayout layout;
        uint32_t codePage;
        std::u16string indicator;
        bool verticalCandidates;
        uint32_t imeState;
        bool unicodeIme;
    };
    // The low 16 bits of a layout are its language; the high bits tell an IME from a plain
    // keyboard. So 0xE0010404 has language 0x0404 and code page 950 with the IME on, while
    // 0x04120412 keeps the Korean code page and indicator but has imeState 0 and unicodeIme false.
    const Row rows[] = {
        {kKoreanIme, 949, u"\uAC00", false, 1, true},
        {kJapaneseIme, 932, u"\u3042", true, 1, true},
        {0xE0010404, 950, u"\u7E41", true, 1, true},
        {0xE0010804, 936, u"\u7B80", true, 1, true}, // no legacy IME: vertical
        {kRussian, 1251, u"Ru", false, 0, false},
        {kUsEnglish, 1252, u"En", false, 0, false},
        {0x040C040C, 1252, u"Fr", false, 0, false},
        {0x04070407, 1252, u"De", false, 0, false},
        {0x04080408, 1253, u"El", false, 0, false},
        {0x04120412, 949, u"\uAC00", false, 0, false}, // Korean without IME: off
    };
    for (const Row& row : rows)
    {
        // The state lives on from row to row, and some languages never touch this flag. Without
        // the reset the Russian row would still see the true left by 0xE0010804 before it.
        State().verticalCandidates = false;
        Create(row.layout);
        EXPECT_EQ(State().layout, row.layout);
        EXPECT_EQ(State().language, row.layout & 0xFFFF);
        EXPECT_EQ(State().codePage, row.codePage) << std::hex << row.layout;
        EXPECT_EQ(State().indicator, row.indicator) << std::hex << row.layout;
        EXPECT_EQ(State().verticalCandidates, row.verticalCandidates) << std::hex << row.layout;
        EXPECT_EQ(State().imeState, row.imeState) << std::hex << row.layout;
        EXPECT_EQ(State().unicodeIme, row.unicodeIme) << std::hex << row.layout;
    }
}

TEST_F(ImeLayout, OtherLanguagesLeaveTheCandidateOrientation)
{
    // Japanese turns the flag on first, so a true after the switch can only be the value left
    // standing.
    Create(kJapaneseIme);
    ImeSwitchLayout(nullptr, kRussian);
    Pump();
    EXPECT_TRUE(State().verticalCandidates);
}

TEST_F(ImeLayout, CreateIsLeftUnhandledAndUsesTheCurrentLayout)
{
    // The layout has to be chosen before the message is pumped: WM_CREATE is posted without one,
    // and the handler asks for the current layout.
    SetKeyboardLayout(kKoreanIme);
    Post(WM_CREATE);
    const std::vector<Handled> answers = Pump();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].handled);
    EXPECT_EQ(State().codePage, 949u);
}

TEST_F(ImeLayout, WithoutInputContextTheImeIsOff)
{
    // Must precede Create, which works out the IME state. The indicator follows from the layout
    // alone and is set all the same.
    SetInputContextEnabled(false);
    Create(kKoreanIme);
    EXPECT_EQ(State().imeState, 0u);
    EXPECT_EQ(State().indicator, u"\uAC00");
}

TEST_F(ImeLayout, ConversionModeAndOpenStatusRefreshTheStatusUnhandled)
{
    Create(0xE0010404);
    ASSERT_EQ(State().imeState, 1u);
    // The state goes from 1 to 2, not to 0: an IME in alphanumeric mode is still told apart from
    // one that is off.
    ImeSetConversionMode(nullptr, 0); // alphanumeric
    std::vector<Handled> answers = Pump();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].handled);
    EXPECT_EQ(State().imeState, 2u);

    // Brings the state back to 1, so the 0 at the end is the work of ImeSetOpenStatus. Pumping
    // here also empties the queue, leaving a single answer for the next check.
    ImeSwitchLayout(nullptr, kKoreanIme);
    Pump();
    ASSERT_EQ(State().imeState, 1u);
    ImeSetOpenStatus(nullptr, false);
    answers = Pump();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].handled);
    EXPECT_EQ(State().imeState, 0u);
}

TEST_F(ImeLayout, OtherNotificationsAreUnhandled)
{
    Create(kKoreanIme);
    for (unsigned command : {1u, 2u, 7u, 15u})
    {
        Post(WM_IME_NOTIFY, command, 0);
    }
    for (const Handled& answer : Pump())
    {
        EXPECT_FALSE(answer.handled);
    }
}

TEST_F(ImeLayout, WithoutAChosenLayoutTheLocaleDecides)
{
    // LC_ALL takes precedence over LANG, so a value from the machine running the test would hide
    // the Korean locale set next.
    TestHost::ScopedEnvironment all("LC_ALL", nullptr);
    TestHost::ScopedEnvironment lang("LANG", "ko_KR.UTF-8");
    EXPECT_EQ(GetKeyboardLayout(), kKoreanIme);
    {
        TestHost::ScopedEnvironment overriding("LC_ALL", "ru_RU.UTF-8");
        EXPECT_EQ(GetKeyboardLayout(), kRussian);
    }
    SetKeyboardLayout(kJapaneseIme);
    EXPECT_EQ(GetKeyboardLayout(), kJapaneseIme) << "a chosen layout wins";
    // Zero withdraws the choice, and the locale decides again. It is Korean from LANG, as the
    // Russian LC_ALL ended with its block.
    SetKeyboardLayout(0);
    EXPECT_EQ(GetKeyboardLayout(), kKoreanIme);
}

} // namespace
