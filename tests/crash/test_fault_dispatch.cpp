// Raised exceptions and guarded steps without a real fault: who gets a raise (the translator
// inside a guarded step, else the filter), and what the record holds.
#include "core/Seh.h"
#include "platform/crash/Crash.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <vector>

namespace
{

// What ThrowingTranslator throws. The type belongs to these tests alone, so catching it proves
// that the raise came through the translator.
struct Translated
{
    uint32_t code;
    uint32_t parameterCount;
};

// What RecordingFilter saw of one raise, copied out of the record and context.
struct Filtered
{
    uint32_t code = 0;
    uint32_t parameterCount = 0;
    uintptr_t first = 0;
    uintptr_t second = 0;
    // Starts at -1 because 0 has a meaning of its own: raised by a call, not by a signal.
    int signal = -1;
    size_t frameCount = 0;
};

// Shared by all tests of the fixture, in order of arrival; SetUp empties it so that the counts
// hold for one test only.
std::vector<Filtered>& FilterSeen()
{
    static std::vector<Filtered> seen;
    return seen;
}

// Copies plain values during the call, so the checks afterwards do not depend on how long the
// record and context live.
int RecordingFilter(const Platform::ExceptionPointers* pointers)
{
    const Platform::ExceptionRecord& record = *pointers->record;
    FilterSeen().push_back({record.code, record.numberParameters, record.information[0],
                            record.information[1], pointers->context->signal, pointers->context->frameCount});
    return Platform::EXCEPTION_CONTINUE_SEARCH_RESULT;
}

// The throw leaves the guarded step and reaches the code that called RunGuarded, with the code and
// parameter count on board.
void ThrowingTranslator(uint32_t code, const Platform::ExceptionPointers* pointers)
{
    throw Translated{code, pointers->record->numberParameters};
}

class FaultDispatch : public testing::Test
{
protected:
    // Each test begins without a translator and with the recording filter. The setters hand back
    // what was installed before, which TearDown puts back so that other tests in the program are
    // not affected.
    void SetUp() override
    {
        FilterSeen().clear();
        previousTranslator_ = Platform::SetThreadTranslator(nullptr);
        previousFilter_ = Platform::SetUnhandledFilter(&RecordingFilter);
    }
    void TearDown() override
    {
        Platform::SetThreadTranslator(previousTranslator_);
        Platform::SetUnhandledFilter(previousFilter_);
    }

    // Raises with the two parameters 11 and 22. The result tells whether anybody reported the
    // raise: true with the recording filter, false without a filter.
    static bool Raise(uint32_t code)
    {
        const uintptr_t parameters[2] = {11, 22};
        return Platform::RaiseException(code, 2, parameters);
    }

private:
    Platform::FaultTranslator previousTranslator_ = nullptr;
    Platform::UnhandledFilter previousFilter_ = nullptr;
};

TEST_F(FaultDispatch, RaiseOutsideAGuardedStepGoesToTheFilterAndReturns)
{
    // A translator alone is not enough: outside a guarded step nothing could catch its exception,
    // so the raise must still go to the filter.
    Platform::SetThreadTranslator(&ThrowingTranslator);
    EXPECT_TRUE(Raise(0xE0000002));
    ASSERT_EQ(FilterSeen().size(), 1u);
    const Filtered& seen = FilterSeen()[0];
    EXPECT_EQ(seen.code, 0xE0000002u);
    EXPECT_EQ(seen.parameterCount, 2u);
    EXPECT_EQ(seen.first, 11u);
    EXPECT_EQ(seen.second, 22u);
    EXPECT_EQ(seen.signal, 0); // raised, not a signal
    EXPECT_GT(seen.frameCount, 0u);
}

TEST_F(FaultDispatch, RaiseWithoutFilterSaysNobodyReportedIt)
{
    Platform::SetUnhandledFilter(nullptr);
    EXPECT_FALSE(Raise(0xE0000002));
}

TEST_F(FaultDispatch, RaiseInsideAGuardedStepOfATranslatedThreadIsThrownThroughTheTranslator)
{
    Platform::SetThreadTranslator(&ThrowingTranslator);
    try
    {
        Platform::RunGuarded([] { Raise(0xE0000003); });
        // Reached only if the raise came back as a normal return, which would otherwise let the
        // test pass unnoticed.
        FAIL() << "the raise was not thrown";
    }
    catch (const Translated& translated)
    {
        EXPECT_EQ(translated.code, 0xE0000003u);
        EXPECT_EQ(translated.parameterCount, 2u);
    }
    // A raise goes to one receiver: the translator took it, so the filter must have seen nothing.
    // The recovery point must be gone as well, although the step was left by an exception.
    EXPECT_TRUE(FilterSeen().empty());
    EXPECT_FALSE(Platform::IsTranslated());
}

TEST_F(FaultDispatch, GuardedStepOfAThreadWithoutTranslatorLeavesTheRaiseToTheFilter)
{
    Platform::RunGuarded([] { EXPECT_TRUE(Raise(0xE0000004)); });
    ASSERT_EQ(FilterSeen().size(), 1u);
    EXPECT_EQ(FilterSeen()[0].code, 0xE0000004u);
}

TEST_F(FaultDispatch, RecoveryPointsNestAndLeaveWithTheirStep)
{
    Platform::SetThreadTranslator(&ThrowingTranslator);
    EXPECT_FALSE(Platform::IsTranslated());
    Platform::RunGuarded(
        []
        {
            Platform::RunGuarded([] { EXPECT_TRUE(Platform::IsTranslated()); });
            // Leaving the inner step must bring the outer recovery point back, not clear it.
            EXPECT_TRUE(Platform::IsTranslated());
        });
    EXPECT_FALSE(Platform::IsTranslated());
    // An ordinary C++ exception passes through the guarded step with its type unchanged and still
    // takes the recovery point with it.
    EXPECT_THROW(Platform::RunGuarded([] { throw std::runtime_error("not a fault"); }), std::runtime_error);
    EXPECT_FALSE(Platform::IsTranslated());
}

TEST_F(FaultDispatch, RaiseKeepsAtMostFifteenParameters)
{
    // Twenty parameters go in and the record keeps the first fifteen, the size of its array.
    std::vector<uintptr_t> parameters(20, 5);
    Platform::RaiseException(0xE0000005, parameters.size(), parameters.data());
    ASSERT_EQ(FilterSeen().size(), 1u);
    EXPECT_EQ(FilterSeen()[0].parameterCount, Platform::EXCEPTION_MAXIMUM_PARAMETERS);
}

TEST_F(FaultDispatch, ExceptionWithInfoCarriesItsTextAndSignedIntegers)
{
    std::vector<std::tuple<std::string, int, int>> observed;
    const auto previous = Tarn::SetRaiseObserver([&observed](const char* name, int a, int b)
                                                 { observed.emplace_back(name, a, b); });
    // The record carries the text as a pointer, and the check below compares addresses, so the
    // array is static and the same one is used for both.
    static const char kName[] = "Tarn::Test::Raise";
    Tarn::RaiseExceptionWithInfo(kName, -3, 4);
    // The observer holds a reference to the local vector, so it is taken out before the function
    // can return, also by way of the ASSERT below.
    Tarn::SetRaiseObserver(previous);

    ASSERT_EQ(FilterSeen().size(), 1u);
    const Filtered& seen = FilterSeen()[0];
    EXPECT_EQ(seen.code, Tarn::EXCEPTION_WITH_INFO);
    EXPECT_EQ(seen.parameterCount, 3u);
    EXPECT_EQ(reinterpret_cast<const char*>(seen.first), kName);
    // The integer travels in an unsigned, pointer-sized slot; InfoInteger must give back -3, sign
    // included.
    EXPECT_EQ(Tarn::InfoInteger(seen.second), -3);
    EXPECT_EQ(observed, (std::vector<std::tuple<std::string, int, int>>{{kName, -3, 4}}));
}

// Written by the notifier below, which captures nothing and so needs a place outside the test.
int g_restoredSignal = 0;

// The first call finds one foreign handler, restores it and tells the notifier which signal it
// was. The second finds nothing to do and returns 0, so repeated checks do not report the same
// replacement again.
TEST(FaultHandlers, HandlerReplacedByOtherCodeIsPutBackOnce)
{
    ASSERT_TRUE(Platform::InstallFaultHandlers());
    Platform::SetHandlerRestoredNotifier([](int signal) { g_restoredSignal = signal; });
    std::signal(SIGILL, SIG_DFL);

    EXPECT_EQ(Platform::RestoreFaultHandlers(), 1);
    EXPECT_EQ(g_restoredSignal, SIGILL);
    EXPECT_EQ(Platform::RestoreFaultHandlers(), 0);
    Platform::SetHandlerRestoredNotifier(nullptr);
}

TEST(ExceptionNames, CodesAndSignalsHaveTheirPlatformNames)
{
    const std::pair<uint32_t, const char*> names[] = {
        {0xC0000005, "EXCEPTION_ACCESS_VIOLATION"},   {0xC00000FD, "EXCEPTION_STACK_OVERFLOW"},
        {0xC0000094, "EXCEPTION_INT_DIVIDE_BY_ZERO"}, {0xC000001D, "EXCEPTION_ILLEGAL_INSTRUCTION"},
        {0x40000015, "STATUS_FATAL_APP_EXIT"},        {0x80000002, "EXCEPTION_DATATYPE_MISALIGNMENT"}};
    for (const auto& [code, name] : names)
    {
        // The pointer is checked first, with the code in hex, so an unknown code is named in the
        // failure message.
        ASSERT_NE(Platform::ExceptionCodeName(code), nullptr) << std::hex << code;
        EXPECT_STREQ(Platform::ExceptionCodeName(code), name);
    }
    // Codes and signals outside the tables give a null pointer and no made-up name, so callers
    // have to check before printing.
    EXPECT_EQ(Platform::ExceptionCodeName(0x12345678), nullptr);
    EXPECT_STREQ(Platform::SignalName(SIGSEGV), "SIGSEGV");
    EXPECT_EQ(Platform::SignalName(SIGTERM), nullptr);
}

} // namespace
