// The dispatcher registry: one dispatcher per message, the first one wins, Dispatch passes the
// dispatcher's answer on.
#include "core/WindowUtil.h"
#include "platform/window/WindowMessages.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{

// Message numbers of the application range, one per test, so tests never share a slot.
constexpr unsigned kFirstWins = Platform::WM_APP + 101;
constexpr unsigned kArguments = Platform::WM_APP + 102;
constexpr unsigned kEmpty = Platform::WM_APP + 103;
// No test may register this number: it stands for a message without a dispatcher.
constexpr unsigned kNobody = Platform::WM_APP + 104;

TEST(WindowDispatch, FirstRegistrationWinsAndTheSecondIsLogged)
{
    // The capture starts before the first registration, so the count of one line below also shows
    // that the accepted registration and the dispatch log nothing.
    TarnTest::LogCapture log;
    int calledFirst = 0;
    int calledSecond = 0;
    ASSERT_TRUE(Tarn::WindowUtil::AddDispatcher(kFirstWins,
                                                [&](Tarn::WindowHandle, unsigned, long)
                                                {
                                                    ++calledFirst;
                                                    return true;
                                                }));
    EXPECT_FALSE(Tarn::WindowUtil::AddDispatcher(kFirstWins,
                                                 [&](Tarn::WindowHandle, unsigned, long)
                                                 {
                                                     ++calledSecond;
                                                     return false;
                                                 }));

    EXPECT_TRUE(Tarn::WindowUtil::Dispatch(kFirstWins, nullptr, 0, 0));
    EXPECT_EQ(calledFirst, 1);
    EXPECT_EQ(calledSecond, 0);

    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, Tarn::LOG_ERROR);
    EXPECT_EQ(log.Lines()[0].category, "ERROR");
    // The message number appears in decimal in the first brackets. The text in the second pair is
    // left open, and only its closing bracket is checked.
    const std::string prefix = "Tarn::WindowUtil::AddDispatcher [" + std::to_string(kFirstWins) + "] [";
    // Searching backwards from position 0 can match only at the very start, so 0 means the message
    // begins with the prefix.
    EXPECT_EQ(log.Lines()[0].message.rfind(prefix, 0), 0u) << log.Lines()[0].message;
    EXPECT_EQ(log.Lines()[0].message.back(), ']');
}

TEST(WindowDispatch, DispatcherReceivesWindowAndParametersAndItsAnswerIsReturned)
{
    Tarn::WindowHandle seenWindow = nullptr;
    unsigned seenW = 0;
    long seenL = 0;
    ASSERT_TRUE(Tarn::WindowUtil::AddDispatcher(kArguments,
                                                [&](Tarn::WindowHandle window, unsigned w, long l)
                                                {
                                                    seenWindow = window;
                                                    seenW = w;
                                                    seenL = l;
                                                    // The answer depends on the parameter, so sending 7
                                                    // and then 8 shows both true and false being passed
                                                    // on.
                                                    return w == 7;
                                                }));
    // A made-up handle is enough, because the dispatcher only stores it for comparison and doesn't
    // use the window.
    auto* window = reinterpret_cast<Tarn::WindowHandle>(uintptr_t{0x1234});

    EXPECT_TRUE(Tarn::WindowUtil::Dispatch(kArguments, window, 7, -9));
    EXPECT_EQ(seenWindow, window);
    EXPECT_EQ(seenW, 7u);
    EXPECT_EQ(seenL, -9);
    EXPECT_FALSE(Tarn::WindowUtil::Dispatch(kArguments, window, 8, 0));
}

TEST(WindowDispatch, MessageWithoutOrWithEmptyDispatcherIsNotHandled)
{
    EXPECT_FALSE(Tarn::WindowUtil::Dispatch(kNobody, nullptr, 0, 0));
    // An empty dispatcher is accepted and takes the slot. Dispatch must test for it before the
    // call, since calling an empty std::function throws.
    EXPECT_TRUE(Tarn::WindowUtil::AddDispatcher(kEmpty, Tarn::MessageDispatcher()));
    EXPECT_FALSE(Tarn::WindowUtil::Dispatch(kEmpty, nullptr, 0, 0));
}

TEST(WindowDispatch, RegistryTemplateLeavesUnusedSlotsOut)
{
    using TwoArguments = Tarn::_private::DispatcherImpl<int, int, int>;
    // These checks fail at compile time if the signature changes. A window dispatcher gets the
    // handle and both parameters, but not the message number.
    static_assert(std::is_same_v<TwoArguments::Function, std::function<bool(int, int)>>);
    static_assert(
        std::is_same_v<Tarn::MessageDispatcher, std::function<bool(Tarn::WindowHandle, unsigned int, long)>>);

    // A registry of its own, so key 1 has nothing to do with the window messages registered
    // elsewhere.
    TwoArguments registry;
    EXPECT_TRUE(registry.Add(1, [](int a, int b) { return a < b; }));
    EXPECT_FALSE(registry.Add(1, [](int, int) { return true; }));
    // Find gives a pointer, null for an unknown key, so the test must stop here before it is
    // dereferenced.
    ASSERT_NE(registry.Find(1), nullptr);
    EXPECT_TRUE((*registry.Find(1))(1, 2));
    // Shows that the first function was kept: the refused one would answer true for 2 and 1.
    EXPECT_FALSE((*registry.Find(1))(2, 1));
    EXPECT_EQ(registry.Find(2), nullptr);
}

} // namespace
