// Candidate lists: the notifications that open, change and close them, and the queries.
#include "ImeFixture.h"

namespace
{

using namespace ImeTest;
using namespace Platform; // message numbers

// Sends candidate lists through the input context as notifications and reads them back through the
// state's query methods. A layout is created first, because the language changes how the selection
// reads. The last test skips the messages and puts a cut-off list straight into the state.
class ImeCandidates : public ImeFixture
{
protected:
    static CandidateListInfo ThreeCandidates()
    {
        CandidateListInfo info;
        info.selection = 1;
        info.pageStart = 0;
        info.pageSize = 9;
        info.candidates = {u"\u6F22", u"\u97D3\u570B", u"\u5BD2"};
        return info;
    }
};

TEST_F(ImeCandidates, NothingHeldReadsZero)
{
    Create(kJapaneseIme);
    EXPECT_EQ(State().CandidateCount(), 0u);
    EXPECT_EQ(State().CandidateSelection(), 0u);
    EXPECT_EQ(State().CandidatePageStart(), 0u);
    EXPECT_EQ(State().CandidatePageSize(), 0u);
    EXPECT_EQ(State().Candidate(0), u"");
}

TEST_F(ImeCandidates, OpenedListIsReadBack)
{
    Create(kJapaneseIme);
    State().reading = u"r";
    CandidateListInfo info = ThreeCandidates();
    // Page values that differ from the helper's 0 and 9, and from each other, show that each field
    // is carried through on its own.
    info.pageStart = 2;
    info.pageSize = 5;
    ImeShowCandidates(nullptr, info);
    const std::vector<Handled> answers = Pump();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].handled);
    EXPECT_EQ(State().reading, u"") << "a candidate list clears the reading";
    EXPECT_EQ(State().CandidateCount(), 3u);
    EXPECT_EQ(State().CandidateSelection(), 1u);
    EXPECT_EQ(State().CandidatePageStart(), 2u);
    EXPECT_EQ(State().CandidatePageSize(), 5u);
    EXPECT_EQ(State().Candidate(1), u"\u97D3\u570B");
    EXPECT_EQ(State().Candidate(3), u"") << "past the count";
}

// The list selects index 1, yet under the Korean layout the query answers 3, the number of
// candidates.
TEST_F(ImeCandidates, KoreanSelectionReadsAsTheCount)
{
    Create(kKoreanIme);
    ImeShowCandidates(nullptr, ThreeCandidates());
    Pump();
    EXPECT_EQ(State().CandidateSelection(), 3u);
}

TEST_F(ImeCandidates, ChangeReplacesAndCloseEmpties)
{
    Create(kJapaneseIme);
    CandidateListInfo changed = ThreeCandidates();
    changed.selection = 2;
    std::vector<unsigned> commands;
    std::vector<uint32_t> selections;
    // Takes one message at a time instead of pumping them all, so the selection can be recorded
    // after each notification. The ASSERT needs a lambda returning void, and on failure it leaves
    // only the lambda.
    const auto take = [&]
    {
        Message message;
        ASSERT_TRUE(TakeMessage(message));
        commands.push_back(static_cast<unsigned>(message.wParam));
        EXPECT_TRUE(Tarn::WindowUtil::Dispatch(message.message, message.window,
                                               static_cast<unsigned>(message.wParam), 0));
        selections.push_back(State().CandidateSelection());
    };
    ImeShowCandidates(nullptr, ThreeCandidates());
    take();
    // Showing a list while one is open posts a change, not a second open.
    ImeShowCandidates(nullptr, changed);
    take();
    ImeCloseCandidates(nullptr);
    take();
    EXPECT_EQ(commands, (std::vector<unsigned>{IMN_OPENCANDIDATE, IMN_CHANGECANDIDATE, IMN_CLOSECANDIDATE}));
    EXPECT_EQ(selections, (std::vector<uint32_t>{1, 2, 0}));
    EXPECT_EQ(State().candidates.size(), 0u);
}

TEST_F(ImeCandidates, TruncatedListReadsSafely)
{
    Create(kJapaneseIme);
    State().candidates = MakeCandidateList(ThreeCandidates());
    // The count survives the cut, but a string whose offset is gone must read as empty rather than
    // from beyond the buffer.
    State().candidates.resize(26); // the offsets and strings are cut off
    EXPECT_EQ(State().CandidateCount(), 3u);
    EXPECT_EQ(State().Candidate(0), u"");
    EXPECT_EQ(State().Candidate(2), u"");
}

} // namespace
