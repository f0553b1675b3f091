// The game's generator and RandomRange, and characters made from the Class and Tribe tables.
#include "game/Random.h"

#include "core/StandardRandom.h"
#include "excel/DataLoader.h"
#include "game/Character.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

namespace
{

// The generator's formula, written out independently.
int32_t ReferenceOutput(uint32_t& state)
{
    // The uint32_t arithmetic wraps modulo 2^32, which the sequence relies on; signed arithmetic
    // would overflow, which is undefined. The state comes in by reference, so each call moves the
    // caller's copy one step on.
    state = state * 214013u + 2531011u;
    // Bits 16 to 30 form the output, so it lies in 0 to 32767 and the cast cannot turn it
    // negative. From state 1 the new state is 2745024, and 2745024 >> 16 is 41.
    return static_cast<int32_t>((state >> 16) & 0x7FFF);
}

TEST(Random, FollowsTheLinearCongruentialSequence)
{
    OV::Random::SetState(1);
    // The well-known first outputs of this generator for seed 1.
    EXPECT_EQ(OV::Random::Next(), 41);
    EXPECT_EQ(OV::Random::Next(), 18467);
    EXPECT_EQ(OV::Random::Next(), 6334);
}

TEST(Random, AFixedSeedRestartsTheSequence)
{
    OV::UseFixedSeed(77);
    const int32_t first = OV::Random::Next();
    OV::UseFixedSeed(77);
    EXPECT_EQ(OV::Random::Next(), first);
    // The seed itself is the starting state: one step from 77 gives 19010012. A seed that was
    // mixed or stepped first would still repeat, but would fail here.
    EXPECT_EQ(OV::Random::GetState(), 77u * 214013u + 2531011u);
}

TEST(RandomRange, NeverProducesTheMaximum)
{
    OV::Random::SetState(12345);
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i)
    {
        seen.insert(OV::RandomRange(10, 20));
    }
    // Comparing whole sets checks two things at once: no value falls outside 10 to 19, and each of
    // the ten turns up. The fixed state makes the 2000 draws the same on every run.
    EXPECT_EQ(seen, (std::set<int32_t>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

TEST(RandomRange, EqualBoundsGiveTheBoundAndConsumeNoOutput)
{
    OV::Random::SetState(999);
    // A span of zero cannot be a divisor, so equal bounds have to be answered without the modulo.
    EXPECT_EQ(OV::RandomRange(7, 7), 7);
    EXPECT_EQ(OV::Random::GetState(), 999u);
}

TEST(RandomRange, TakesTheOutputModuloTheSpan)
{
    uint32_t reference = 4242;
    OV::Random::SetState(4242);
    struct Case
    {
        int32_t min;
        int32_t max;
    };
    // The span 32768 exceeds the largest output, so the modulo leaves the output whole. The span 1
    // gives 0 whatever is drawn, yet still uses up an output. The reference takes one step per
    // case, so it stays level only if RandomRange does too.
    for (const Case range : {Case{0, 32768}, Case{-5, 5}, Case{100, 103}, Case{0, 1}})
    {
        const int32_t output = ReferenceOutput(reference);
        EXPECT_EQ(OV::RandomRange(range.min, range.max), range.min + output % (range.max - range.min))
            << range.min << " to " << range.max;
    }
}

TEST(RandomRange, AWholeIntegerSpanDoesNotOverflow)
{
    OV::Random::SetState(5);
    uint32_t reference = 5;
    const int32_t output = ReferenceOutput(reference);
    // The span is 4294967295, too wide for int32_t. No output reaches it, so the modulo changes
    // nothing, and adding an output of at most 32767 to INT32_MIN cannot overflow.
    EXPECT_EQ(OV::RandomRange(INT32_MIN, INT32_MAX), INT32_MIN + output);
}

// Bounds in either order, up to the extremes of the type: every draw lies between them, the
// first bound can be drawn and the second cannot (as with min below max).
TEST(RandomRange, ADrawLiesBetweenTheBoundsWhateverTheirOrder)
{
    struct Case
    {
        int32_t first;
        int32_t second;
    };
    OV::Random::SetState(31337);
    for (const Case bounds :
         {Case{200, 100}, Case{INT32_MAX, 40}, Case{40, INT32_MAX}, Case{INT32_MAX, INT32_MIN},
          Case{INT32_MIN, INT32_MAX}, Case{-5, -300}, Case{1, 0}, Case{INT32_MIN, INT32_MIN + 3}})
    {
        // Held in 64 bits because high - low below reaches 4294967295 for the two extremes.
        const int64_t low = std::min(bounds.first, bounds.second);
        const int64_t high = std::max(bounds.first, bounds.second);
        std::set<int32_t> seen;
        for (int i = 0; i < 500; ++i)
        {
            const uint32_t before = OV::Random::GetState();
            const int32_t drawn = OV::RandomRange(bounds.first, bounds.second);
            // No step maps a state to itself: that would need state * 214012, an even number, to
            // cancel the odd 2531011. An unchanged state therefore means that no output was taken.
            ASSERT_NE(OV::Random::GetState(), before) << "each draw takes one output";
            ASSERT_GE(drawn, low) << bounds.first << " to " << bounds.second;
            ASSERT_LE(drawn, high) << bounds.first << " to " << bounds.second;
            ASSERT_NE(drawn, bounds.second) << bounds.first << " to " << bounds.second;
            seen.insert(drawn);
        }
        // With bounds one apart, as in 1 and 0, excluding the second leaves the first as the sole
        // possible draw.
        if (high - low == 1)
            EXPECT_EQ(seen, std::set<int32_t>{bounds.first});
        else
            EXPECT_GT(seen.size(), 1u) << bounds.first << " to " << bounds.second;
    }
}

TEST(RandomRange, AReversedSmallRangeGivesEveryValueFromTheFirstBoundDown)
{
    OV::Random::SetState(777);
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i)
        seen.insert(OV::RandomRange(20, 10));
    // Reversing the bounds is not the same as sorting them: 10, 20 gives 10 to 19, while 20, 10
    // gives 11 to 20, as the excluded end moves with the second argument.
    EXPECT_EQ(seen, (std::set<int32_t>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
}

// The same rows for a seed on every host: the sequence of the system's first C runtime.
TEST(StandardRandom, GivesTheFirstHostsSequenceForASeed)
{
    const std::pair<uint32_t, std::vector<int>> cases[] = {
        {1, {41, 18467, 6334, 26500, 19169}},
        {0, {38, 7719, 21238, 2437, 8855}},
    };
    for (const auto& [seed, expected] : cases)
    {
        Tarn::SeedStandardRandom(seed);
        for (const int value : expected)
            EXPECT_EQ(Tarn::StandardRandom(), value) << "seed " << seed;
    }
}

// Recorded replays draw the same cards only while each key takes exactly one standard output.
TEST(RandomRowKey, GivesEveryKeyOfTheTableAndTakesOneOutputEach)
{
    // A table of one row has a single possible key, but the draw must still take its output, or
    // later draws would shift.
    for (const size_t rows : {size_t{1}, size_t{2}, size_t{5}})
    {
        Tarn::SeedStandardRandom(11);
        std::set<int> seen;
        for (int i = 0; i < 200; ++i)
            seen.insert(OV::RandomRowKey(rows));
        std::set<int> all;
        for (size_t key = 1; key <= rows; ++key)
            all.insert(static_cast<int>(key));
        EXPECT_EQ(seen, all) << rows << " rows";

        // The second output after seed 11 serves as the marker. After one RandomRowKey the next
        // output must equal it; a call that took nothing would leave the first output there, and
        // one that took two would leave the third.
        Tarn::SeedStandardRandom(11);
        Tarn::StandardRandom();
        const int second = Tarn::StandardRandom();
        Tarn::SeedStandardRandom(11);
        OV::RandomRowKey(rows);
        EXPECT_EQ(Tarn::StandardRandom(), second) << rows << " rows";
    }
}

TEST(RandomRowKey, AnEmptyTableGivesNoKeyAndTakesNoOutput)
{
    Tarn::SeedStandardRandom(5);
    const int first = Tarn::StandardRandom();
    Tarn::SeedStandardRandom(5);
    // Keys start at 1, so 0 cannot be mistaken for a row.
    EXPECT_EQ(OV::RandomRowKey(0), 0);
    EXPECT_EQ(Tarn::StandardRandom(), first);
}

// The fixture tables: three classes whose Hp is fixed (min = max) and whose Agi and Speed span
// 0 to 32768, and the tribes of the same Index.
class CharacterCreation : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const auto previous = std::filesystem::current_path();
        // Load is given no path, so the working directory selects the fixture tables. It is put
        // back afterwards because it belongs to the whole process, including the tests that
        // follow.
        std::filesystem::current_path(std::filesystem::path(TARN_TEST_DATA) / "game");
        loaded_ = TarnExcel::DataLoader::Instance().Load();
        std::filesystem::current_path(previous);
    }

    // Static because the tables load once for the suite, while each test gets a fixture object of
    // its own. The tests assert it before they create a character.
    static bool loaded_;
};

bool CharacterCreation::loaded_ = false;

TEST_F(CharacterCreation, DrawsTheClassRowAndTheTribeOfTheSameIndex)
{
    ASSERT_TRUE(loaded_);
    const std::map<std::string, std::pair<int32_t, std::string>> tribeOfClass = {
        {"Knight", {1, "Human"}}, {"Mage", {2, "Elf"}}, {"Thief", {3, "Dwarf"}}};
    std::set<std::string> classes;
    // Seeded once, outside the loop, so that the 60 characters draw successive row keys instead of
    // the same one.
    Tarn::SeedStandardRandom(3);
    for (int i = 0; i < 60; ++i)
    {
        const Tarn::OwnedPtr<OV::Character> character = OV::CreateCharacter(nullptr);
        ASSERT_TRUE(tribeOfClass.count(character->GetClassName())) << character->GetClassName();
        const auto& tribe = tribeOfClass.at(character->GetClassName());
        EXPECT_EQ(character->GetTribe().Index, tribe.first);
        EXPECT_EQ(character->GetTribe().Name, tribe.second);
        EXPECT_EQ(character->GetStats().Hp, 10 * tribe.first);
        EXPECT_TRUE(character->GetImageName().empty()) << "the setting mode names the card";
        classes.insert(character->GetClassName());
    }
    EXPECT_EQ(classes.size(), 3u) << "keys 1 to 3 all occur";
}

TEST_F(CharacterCreation, StatsTakeTheOutputsInTheirOrderAndAFixedStatTakesNone)
{
    ASSERT_TRUE(loaded_);
    // The stats draw from this state and the class row from the standard generator, so choosing
    // the row does not use up the first output here.
    OV::Random::SetState(2024);
    uint32_t reference = 2024;
    const Tarn::OwnedPtr<OV::Character> character = OV::CreateCharacter(nullptr);
    // Hp (fixed) took nothing, so Agi has the first output and Speed the second.
    EXPECT_EQ(character->GetStats().Agi, ReferenceOutput(reference));
    // Each ReferenceOutput call advances the reference, so the Agi and Speed checks must stay in
    // this order. Their span of 32768 leaves an output unchanged, which allows a direct
    // comparison.
    EXPECT_EQ(character->GetStats().Speed, ReferenceOutput(reference));
    // The class drawn is not fixed here, so the expected range follows the tribe's Index: 1 to 4
    // for Index 1, 6 to 9 for Index 2, 11 to 14 for Index 3.
    const int32_t base = 5 * (character->GetTribe().Index - 1);
    for (const int32_t stat :
         {character->GetStats().Str, character->GetStats().Phy, character->GetStats().Dex,
          character->GetStats().Int, character->GetStats().Wis, character->GetStats().Luck})
    {
        EXPECT_GE(stat, base + 1);
        EXPECT_LE(stat, base + 4);
    }
}

} // namespace
