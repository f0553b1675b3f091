// Walking a character: the step in each direction kept on the map, and when the walk restarts.
#include "game/Character.h"

#include <gtest/gtest.h>

namespace
{

using OV::Character;

// A walk of three frames on each of the four direction layers, built without files.
void GiveWalk(Character& character)
{
    // Frames 0, 1 and 2 on each layer mean that a walk started at frame 0 reaches its last frame
    // after two steps. The frame numbers and positions expected below depend on that count.
    for (int32_t layer = 0; layer < 4; ++layer)
    {
        for (uint16_t frame = 0; frame < 3; ++frame)
        {
            character.GetAnimation().SetKeyFrame(layer, frame, TarnView::Frame2D());
        }
    }
}

// One row of the step table: the start position, the direction and the position after a single
// Step. GoogleTest uses name as the test's suffix, so it must be unique and hold only letters,
// digits and underscores.
struct StepCase
{
    const char* name;
    int32_t direction;
    float x, y;
    float expectedX, expectedY;
};

// PrintToStringParamName builds the suffix through this overload. Without it GoogleTest would
// print the struct's bytes, which make no valid test name.
void PrintTo(const StepCase& c, std::ostream* out)
{
    *out << c.name;
}

class CharacterStep : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(CharacterStep, MovesFourPixelsAndStaysOnTheMap)
{
    const StepCase& c = GetParam();
    Character character(nullptr);
    // The frames must be there before SetMotion, since a character without a walk does not move.
    GiveWalk(character);
    character.SetPosition(c.x, c.y);
    character.SetMotion(c.direction);
    character.Step();
    EXPECT_FLOAT_EQ(character.GetX(), c.expectedX);
    EXPECT_FLOAT_EQ(character.GetY(), c.expectedY);
}

// The edge shortens a step instead of refusing it: from x 1246 four pixels would reach 1250, so
// the result is 1248, and from y 2 upwards -2 becomes 0. Direction 7 is none of the four and
// leaves the position alone.
INSTANTIATE_TEST_SUITE_P(
    Directions, CharacterStep,
    ::testing::Values(StepCase{"RightMovesFour", OV::DIRECTION_RIGHT, 100, 50, 104, 50},
                      StepCase{"RightClampsAt1248", OV::DIRECTION_RIGHT, 1246, 50, 1248, 50},
                      StepCase{"RightStaysAt1248", OV::DIRECTION_RIGHT, 1248, 50, 1248, 50},
                      StepCase{"LeftClampsAt0", OV::DIRECTION_LEFT, 2, 50, 0, 50},
                      StepCase{"LeftMovesFour", OV::DIRECTION_LEFT, 100, 50, 96, 50},
                      StepCase{"UpClampsAt0", OV::DIRECTION_UP, 10, 2, 10, 0},
                      StepCase{"UpMovesFour", OV::DIRECTION_UP, 10, 100, 10, 96},
                      StepCase{"DownClampsAt1232", OV::DIRECTION_DOWN, 10, 1230, 10, 1232},
                      StepCase{"DownMovesFour", OV::DIRECTION_DOWN, 10, 100, 10, 104},
                      StepCase{"UnknownDirectionStays", 7, 10, 100, 10, 100}),
    ::testing::PrintToStringParamName());

TEST(Character, StandsStillUntilSetMotion)
{
    Character character(nullptr);
    GiveWalk(character);
    character.GetAnimation().Stop(); // as LoadAnimation leaves it
    character.SetPosition(100, 100);
    character.Step();
    EXPECT_FLOAT_EQ(character.GetX(), 100);
    EXPECT_FLOAT_EQ(character.GetY(), 100);
    EXPECT_EQ(character.GetAnimation().GetLayer(0)->current, 0);
}

TEST(Character, AMissingAnimationLeavesTheCharacterStandingStill)
{
    Character character(nullptr);
    EXPECT_FALSE(character.LoadAnimation()) << "no animation file in the test's folder";
    // Motion is requested all the same, so it is the lack of frames that keeps x at 0; a step
    // would have made it 4.
    character.SetMotion(OV::DIRECTION_RIGHT);
    character.Step();
    EXPECT_FLOAT_EQ(character.GetX(), 0);
}

TEST(Character, SetMotionRestartsTheWalkOnlyForANewDirection)
{
    Character character(nullptr);
    GiveWalk(character);
    character.SetMotion(OV::DIRECTION_RIGHT);
    character.Step();
    EXPECT_EQ(character.GetAnimation().GetLayer(2)->current, 1);

    character.SetMotion(OV::DIRECTION_RIGHT);
    EXPECT_EQ(character.GetAnimation().GetLayer(2)->current, 1) << "same direction while playing";

    character.SetMotion(OV::DIRECTION_UP);
    // No Step has run since the turn, so the change from 1 to 0 comes from SetMotion itself.
    EXPECT_EQ(character.GetAnimation().GetLayer(2)->current, 0) << "a new direction starts over";
    EXPECT_EQ(character.GetDirection(), OV::DIRECTION_UP);
}

TEST(Character, AFinishedWalkStopsAndStartsAgainWithTheSameDirection)
{
    Character character(nullptr);
    GiveWalk(character);
    character.SetMotion(OV::DIRECTION_RIGHT);
    character.Step();
    character.Step(); // the last of the three frames
    EXPECT_FALSE(character.GetAnimation().IsPlaying());
    character.Step();
    // Two steps of four pixels gave 8, and the third added nothing.
    EXPECT_FLOAT_EQ(character.GetX(), 8) << "a finished walk does not move";

    // The direction is unchanged, but the walk has ended, so this call rewinds it instead of
    // letting it run on.
    character.SetMotion(OV::DIRECTION_RIGHT);
    EXPECT_EQ(character.GetAnimation().GetLayer(2)->current, 0);
    character.Step();
    EXPECT_FLOAT_EQ(character.GetX(), 12);
}

} // namespace
