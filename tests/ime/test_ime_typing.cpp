// Typing through the real dispatchers: character messages, compositions and the attached target.
#include "ImeFixture.h"

#include "platform/system/System.h"

namespace
{

using namespace ImeTest;
using namespace Platform; // message numbers

// Queues messages for an input state created with a given keyboard layout, delivers them, and
// compares what the state then holds. Create picks the layout; Post and the Ime calls only queue,
// so a check is meaningful only after Pump, which also returns one answer per message. Type queues
// and delivers in one step. The checks read the committed text, the open composition with its
// clause bounds, and, once AttachTarget has been called, the caller's string that mirrors both.
class ImeTyping : public ImeFixture
{
};

TEST_F(ImeTyping, BackspaceRemovesTheLastCharacterAndEnterClears)
{
    Create(kUsEnglish);
    // 8 is a backspace: it takes the b, so the c lands directly behind the a.
    Type({'a', 'b', 8, 'c'});
    EXPECT_EQ(State().committed, u"ac");
    Type({13});
    EXPECT_EQ(State().committed, u"");
    Type({'x', 10});
    EXPECT_EQ(State().committed, u"") << "a line feed clears too";
}

TEST_F(ImeTyping, ControlCodesAreIgnoredAndEveryCharacterMessageIsHandled)
{
    Create(kUsEnglish);
    // Tab, escape, 1 and 31 add nothing to the text, yet their messages must be answered as
    // handled just like the q, so that none goes on to default processing.
    for (unsigned code : {unsigned{'q'}, 9u, 27u, 1u, 31u})
    {
        Post(WM_CHAR, code, 1);
    }
    for (const Handled& answer : Pump())
    {
        EXPECT_TRUE(answer.handled);
    }
    EXPECT_EQ(State().committed, u"q");
}

TEST_F(ImeTyping, BackspaceOnEmptyTextAndOverASurrogatePair)
{
    Create(kUsEnglish);
    Type({8});
    EXPECT_EQ(State().committed, u"");
    ImeCommit(nullptr, "a\xF0\x9F\x98\x80"); // a, then one character outside the BMP
    Pump();
    // The a is one UTF-16 unit and the second character two, hence 3. Without this check the
    // backspace below could pass on text that never held a pair.
    ASSERT_EQ(State().committed.size(), 3u);
    Type({8});
    EXPECT_EQ(State().committed, u"a") << "the whole pair goes";
}

TEST_F(ImeTyping, CharacterBytesConvertInTheKeyboardCodePage)
{
    Create(kRussian); // 1251: 0xE0 is U+0430
    // Code page 1252 would turn the same byte into U+00E0, so the result shows that the layout
    // decides the conversion.
    Type({0xE0});
    EXPECT_EQ(State().committed, u"\u0430");
}

// Double-byte code pages: a lead byte waits for its trail byte.
TEST_F(ImeTyping, LeadAndTrailBytesCombineIntoOneCharacter)
{
    struct Case
    {
        Platform::KeyboardLayout layout;
        std::vector<unsigned> codes;
        std::u16string expected;
    };
    const Case cases[] = {
        {kKoreanIme, {'a', 0xB0, 0xA1, 0xB3, 0xAA}, u"a\uAC00\uB098"},
        {kJapaneseIme, {0x82, 0xA0}, u"\u3042"},     // Shift-JIS あ
        {kKoreanIme, {0xB0A1}, u"\uAC00"},           // both bytes in one message
        {kKoreanIme, {'z', 0xB0, 8}, u""},           // a lead byte then backspace: both go
        {kKoreanIme, {0xB0, 13, 'k'}, u"k"},         // a lead byte then Enter: Enter still clears
        {kUsEnglish, {0xB0, 0xA1}, u"\u00B0\u00A1"}, // no lead bytes in 1252
    };
    for (const Case& c : cases)
    {
        // Expected texts hold only their own row's characters, so every row needs a new state,
        // with no text or waiting lead byte left from the row before.
        Create(c.layout);
        for (unsigned code : c.codes)
        {
            Post(WM_CHAR, code, 1);
        }
        Pump();
        // Layout and first code together differ in every row, so a failure message identifies its
        // row.
        EXPECT_EQ(State().committed, c.expected) << std::hex << c.layout << " first code " << c.codes[0];
    }
}

TEST_F(ImeTyping, ResultAndCompositionInOneMessage)
{
    Create(kKoreanIme);
    std::string field;
    State().AttachTarget(&field);
    ImeCompose(nullptr, kGaUtf8);
    // The result replaces the open composition instead of adding to it: the first syllable is
    // committed once and the second becomes the composition, so the field holds two syllables, not
    // three.
    ImeCommitAndCompose(nullptr, kGaUtf8, kNaUtf8);
    Pump();
    EXPECT_EQ(State().committed, u"\uAC00");
    EXPECT_EQ(State().composition, u"\uB098");
    EXPECT_EQ(field, kGaCp949 + kNaCp949) << "committed followed by composition";
}

TEST_F(ImeTyping, CompositionMessagesAreHandled)
{
    Create(kKoreanIme);
    ImeCompose(nullptr, kGaUtf8);
    ImeEnd(nullptr);
    const std::vector<Handled> answers = Pump();
    // Two calls give three messages: composing from nothing sends a start before the composition
    // itself. The size is asserted first because the answers are indexed below.
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].message, WM_IME_STARTCOMPOSITION);
    EXPECT_EQ(answers[1].message, WM_IME_COMPOSITION);
    EXPECT_EQ(answers[2].message, WM_IME_ENDCOMPOSITION);
    for (const Handled& answer : answers)
    {
        EXPECT_TRUE(answer.handled) << std::hex << answer.message;
    }
}

TEST_F(ImeTyping, EndOfCompositionClearsCompositionClauseAndReading)
{
    Create(kJapaneseIme);
    std::string field;
    State().AttachTarget(&field);
    // Start and length count characters, not UTF-8 bytes: start 1 and length 2 give the clause 1
    // to 3, although each character takes three bytes here.
    ImeCompose(nullptr, "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86", 1, 2); // あいう, target いう
    Pump();
    EXPECT_EQ(State().clauseStart, 1);
    EXPECT_EQ(State().clauseEnd, 3);
    // Set by hand so that the end of the composition has a reading to clear.
    State().reading = u"x";
    ImeEnd(nullptr);
    Pump();
    EXPECT_EQ(State().composition, u"");
    EXPECT_EQ(State().clauseStart, 0);
    EXPECT_EQ(State().clauseEnd, 0);
    EXPECT_EQ(State().reading, u"");
    EXPECT_EQ(field, "");
}

TEST_F(ImeTyping, ClauseWithoutTargetSpansNothingAtTheEnd)
{
    Create(kKoreanIme);
    ImeCompose(nullptr, kGaUtf8 + kNaUtf8);
    Pump();
    // With no target clause given, both bounds sit at the composition's length, here two
    // syllables, which makes an empty range.
    EXPECT_EQ(State().clauseStart, 2);
    EXPECT_EQ(State().clauseEnd, 2);
}

TEST_F(ImeTyping, CommitsQueuedTogetherEachKeepTheirText)
{
    Create(kKoreanIme);
    // All five messages are queued before the first is delivered, so each has to carry its own
    // text. If it were looked up on delivery, the second syllable would be committed twice.
    ImeCompose(nullptr, kGaUtf8);
    ImeCommit(nullptr, kGaUtf8);
    ImeCompose(nullptr, kNaUtf8);
    ImeCommit(nullptr, kNaUtf8);
    Post(WM_CHAR, '!', 1);
    Pump();
    EXPECT_EQ(State().committed, u"\uAC00\uB098!");
    EXPECT_EQ(State().composition, u"");
}

TEST_F(ImeTyping, AttachTargetStartsFromTheFieldsText)
{
    Create(kKoreanIme);
    std::string field = "ab" + kGaCp949;
    // A leftover composition, so that attaching has something to drop.
    State().composition = u"x";
    State().AttachTarget(&field);
    EXPECT_EQ(State().committed, u"ab\uAC00");
    EXPECT_EQ(State().composition, u"");
    EXPECT_EQ(field, "ab" + kGaCp949) << "attaching writes nothing";

    State().AttachTarget(nullptr);
    EXPECT_EQ(State().target, &field) << "a null field changes nothing";
    // Typing still reaches the field, so it stayed attached. One backspace removes both code page
    // 949 bytes, because the syllable is a single character in the committed text.
    Type({8});
    EXPECT_EQ(field, "ab");
}

TEST_F(ImeTyping, ClearDropsTheCompositionAndUpdatesTheTarget)
{
    Create(kKoreanIme);
    std::string field;
    State().AttachTarget(&field);
    Type({'a'});
    ImeCompose(nullptr, kGaUtf8);
    Pump();
    EXPECT_EQ(field, "a" + kGaCp949);
    EXPECT_TRUE(State().Clear());
    EXPECT_EQ(State().composition, u"");
    // No Pump follows Clear, so the call itself rewrites the field. The committed a stays; only
    // the composition goes.
    EXPECT_EQ(field, "a");
}

// The field is written in the code page it is read in: typing with a keyboard of another language
// must not turn the Korean text it holds into question marks.
TEST_F(ImeTyping, TargetKeepsItsTextWhenTheKeyboardHasAnotherCodePage)
{
    Create(kUsEnglish);
    std::string field = kGaCp949;
    State().AttachTarget(&field);
    Type({'a'});
    EXPECT_EQ(field, kGaCp949 + "a");
}

TEST_F(ImeTyping, LanguageSwitchClearsCommittedButNotTheTargetUntilTheNextUpdate)
{
    Create(kUsEnglish);
    std::string field = "ab";
    State().AttachTarget(&field);
    Type({'c'});
    EXPECT_EQ(field, "abc");
    ImeSwitchLayout(nullptr, kKoreanIme);
    const std::vector<Handled> answers = Pump();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].handled) << "WM_INPUTLANGCHANGE goes on to default processing";
    EXPECT_EQ(State().committed, u"");
    EXPECT_EQ(field, "abc");
    // An update writes the whole committed text over the field instead of appending to it. The
    // switch emptied that text, so the result is d and not abcd.
    Type({'d'});
    EXPECT_EQ(field, "d");
}

} // namespace
