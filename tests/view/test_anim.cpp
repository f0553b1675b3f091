// Animations without a device: key-frame interpolation, playing with loop counts, rewinding,
// loading, which frames are drawn, and an animation as a mode's enter and leave effect.
#include "view/Animation2D.h"

#include "support/LogCapture.h"
#include "test_sprite_files.h"
#include "view/Direct2D.h"
#include "view/ModeJournal.h"
#include "view/ModeManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using TarnView::Animation2D;
using TarnView::Color4;
using TarnView::Frame2D;
using TarnView::Quad;

// The keys built here differ in left edge, cut, alpha and rotation; the other destination values
// and the white color stay the same. The tests therefore read left to follow the movement. A key
// is opaque and unrotated unless told otherwise.
Frame2D Key(float x, const Quad& cut, float alpha = 255, float rotate = 0)
{
    return Frame2D(rotate, Color4{255, 255, 255, alpha}, Quad{x, 0, 32, 48}, cut);
}

// Three neighbouring cells, each 32 wide and 48 high. They all differ, so comparing a frame's cut
// with them tells which key the frame took it from.
const Quad CUT_A{0, 0, 32, 48};
const Quad CUT_B{32, 0, 64, 48};
const Quad CUT_C{64, 0, 96, 48};

// ---------------------------------------------------------------------------------------------
// Key frames
// ---------------------------------------------------------------------------------------------

TEST(AnimationKeys, FramesBetweenKeysMoveLinearlyAndShowTheNextKeysCut)
{
    Animation2D::Layer layer;
    // On an empty layer a key at 0 makes a list of just that frame, which is the starting point
    // for the next key's interpolation.
    layer.SetKeyFrame(0, Key(0, CUT_A, 0, 0));
    // A key at 10 fills frames 1 to 9 between the two keys. Frame 5 is halfway: left 0 to 100
    // gives 50, alpha 0 to 200 gives 100, rotation 0 to 90 gives 45.
    layer.SetKeyFrame(10, Key(100, CUT_B, 200, 90));
    ASSERT_EQ(layer.frames.size(), 11u);
    const Frame2D& middle = layer.frames[5];
    EXPECT_FLOAT_EQ(middle.GetDestination().left, 50);
    // Both ways of reading the destination have to give the same interpolated value.
    EXPECT_FLOAT_EQ(middle.GetDestinationCopy().left, 50);
    EXPECT_FLOAT_EQ(middle.GetColor().a, 100);
    EXPECT_FLOAT_EQ(middle.GetRotate(), 45);
    // The loop starts at 0 on purpose: adding a later key also changes the cut of the key before
    // it. Position, color and rotation are interpolated, but a cut is taken whole from the key
    // that ends the stretch.
    for (size_t i = 0; i < 10; ++i)
    {
        EXPECT_EQ(layer.frames[i].GetCut(), CUT_B) << "frame " << i;
    }
    EXPECT_FLOAT_EQ(layer.frames[0].GetDestination().left, 0) << "the previous key keeps its place";
    EXPECT_EQ(layer.frames[10].GetDestination().left, 100);
}

TEST(AnimationKeys, EachKeyContinuesFromTheLastFrame)
{
    Animation2D::Layer layer;
    layer.SetKeyFrame(0, Key(0, CUT_A));
    layer.SetKeyFrame(4, Key(40, CUT_B));
    // The way back starts at the last frame, whose left is 40, and not at the first key. Frame 6
    // is two of four steps along it: 40 - 40 * 2 / 4 = 20.
    layer.SetKeyFrame(8, Key(0, CUT_C));
    ASSERT_EQ(layer.frames.size(), 9u);
    EXPECT_FLOAT_EQ(layer.frames[2].GetDestination().left, 20);
    EXPECT_FLOAT_EQ(layer.frames[6].GetDestination().left, 20);
    EXPECT_EQ(layer.frames[3].GetCut(), CUT_B);
    // Frame 4 was set with CUT_B, but it is now the start of the stretch that ends at key 8, so
    // its cut becomes CUT_C while its place stays at 40.
    EXPECT_EQ(layer.frames[4].GetCut(), CUT_C);
    EXPECT_FLOAT_EQ(layer.frames[4].GetDestination().left, 40);
}

TEST(AnimationKeys, ALowerKeyShortensTheListAndAnEqualOneReplaces)
{
    Animation2D::Layer layer;
    layer.SetKeyFrame(0, Key(0, CUT_A));
    layer.SetKeyFrame(10, Key(100, CUT_B));
    // The list is 11 frames long here. A key at 4 drops frames 5 to 10 and overwrites frame 4;
    // frames 0 to 3 keep what the key at 10 gave them. The order of the calls therefore matters: a
    // key set late can remove earlier ones.
    layer.SetKeyFrame(4, Key(7, CUT_C));
    ASSERT_EQ(layer.frames.size(), 5u);
    EXPECT_EQ(layer.frames[4].GetDestination().left, 7);
    EXPECT_EQ(layer.frames[3].GetCut(), CUT_B) << "no interpolation when going back";
    // Setting the last index again overwrites that frame alone, so the length stays at 5.
    layer.SetKeyFrame(4, Key(9, CUT_A));
    ASSERT_EQ(layer.frames.size(), 5u);
    EXPECT_EQ(layer.frames[4].GetDestination().left, 9);
}

TEST(AnimationKeys, AFirstKeyBeyondZeroGrowsFromADefaultFrame)
{
    Animation2D::Layer layer;
    // With no earlier frame to continue from, a default frame stands at 0. Its left is 0, so frame
    // 2 of 4 lies at 20. Its red must be 255 as well, since halfway between any other value and
    // 255 would not give 255.
    layer.SetKeyFrame(4, Key(40, CUT_B, 255));
    ASSERT_EQ(layer.frames.size(), 5u);
    EXPECT_FLOAT_EQ(layer.frames[2].GetDestination().left, 20);
    EXPECT_FLOAT_EQ(layer.frames[2].GetColor().r, 255);
    EXPECT_EQ(layer.frames[0].GetCut(), CUT_B);
}

// ---------------------------------------------------------------------------------------------
// Playing
// ---------------------------------------------------------------------------------------------

// Two layers: layer 0 of 3 frames, layer 1 of 5 frames.
Animation2D TwoLayers()
{
    // The last frames are 2 and 4. The lengths differ so that the tests can see one layer hold or
    // loop while the other still runs.
    Animation2D animation;
    animation.SetKeyFrame(0, 0, Key(0, CUT_A));
    animation.SetKeyFrame(0, 2, Key(20, CUT_B));
    animation.SetKeyFrame(1, 0, Key(0, CUT_A));
    animation.SetKeyFrame(1, 4, Key(40, CUT_C));
    return animation;
}

// Takes one snapshot with the current frame of each layer, in layer order, so that a whole step of
// the animation can be compared at once.
std::vector<int> CurrentFrames(const Animation2D& animation)
{
    std::vector<int> frames;
    for (size_t i = 0; i < animation.GetLayerCount(); ++i)
    {
        frames.push_back(animation.GetLayer(int32_t(i))->current);
    }
    return frames;
}

TEST(AnimationPlaying, WithoutLoopsEachLayerStopsOnItsLastFrame)
{
    Animation2D animation = TwoLayers();
    std::vector<std::vector<int>> seen;
    std::vector<bool> playing;
    for (int i = 0; i < 6; ++i)
    {
        // The sample is taken after the step, so the first entry is {1, 1} and the starting frames
        // {0, 0} do not appear in the list.
        animation.Advance();
        seen.push_back(CurrentFrames(animation));
        playing.push_back(animation.IsPlaying());
    }
    // Layer 0 reaches its last frame in the second step and waits there. Layer 1 reaches frame 4
    // in the fourth, and in that same step IsPlaying turns false: the animation plays as long as
    // one layer still has frames to go.
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{{1, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 4}, {2, 4}}));
    EXPECT_EQ(playing, (std::vector<bool>{true, true, true, false, false, false}));
}

TEST(AnimationPlaying, LoopCountsRestartALayerThatManyTimes)
{
    Animation2D animation = TwoLayers();
    // The count gives the restarts after the first pass, so 2 means three passes in all.
    animation.SetLoopCount(0, 2);
    std::vector<int> layerZero;
    for (int i = 0; i < 8; ++i)
    {
        animation.Advance();
        layerZero.push_back(CurrentFrames(animation)[0]);
    }
    // Going back to 0 takes a step of its own. The eight steps are 1, 2 for the first pass, then
    // 0, 1, 2 for each of the two restarts. Layer 1 has no loops and has stood at 4 since the
    // fourth step.
    EXPECT_EQ(layerZero, (std::vector<int>{1, 2, 0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(animation.GetLayer(0)->loopCounter, 2);
    EXPECT_FALSE(animation.IsPlaying()) << "both layers used their loops and stand at their ends";
    // One more step must change nothing: with its loops used up, layer 0 stays on frame 2 instead
    // of going back to 0.
    animation.Advance();
    EXPECT_EQ(CurrentFrames(animation), (std::vector<int>{2, 4}));
}

TEST(AnimationPlaying, RewindStartsOverAndStopHoldsEverything)
{
    Animation2D animation = TwoLayers();
    animation.SetLoopCount(1, 1);
    // Seven steps take layer 1 through 1, 2, 3, 4, 0, 1, 2, so Rewind is called in the middle of
    // its second pass, with one loop already counted.
    for (int i = 0; i < 7; ++i)
    {
        animation.Advance();
    }
    EXPECT_EQ(animation.GetLayer(1)->loopCounter, 1);
    animation.Rewind();
    EXPECT_EQ(CurrentFrames(animation), (std::vector<int>{0, 0}));
    // The counter has to go back together with the frames; otherwise the layer would get fewer
    // restarts the next time it plays.
    EXPECT_EQ(animation.GetLayer(1)->loopCounter, 0);
    EXPECT_TRUE(animation.IsPlaying());

    // Stop overrides the layers: they stand at their first frames with everything still to play,
    // yet Advance leaves them there and IsPlaying is false until Play is called.
    animation.Stop();
    animation.Advance();
    EXPECT_EQ(CurrentFrames(animation), (std::vector<int>{0, 0}));
    EXPECT_FALSE(animation.IsPlaying());
    animation.Play();
    EXPECT_TRUE(animation.IsPlaying());
}

TEST(AnimationPlaying, UpdateRewindsOnceFinishedSoThatItPlaysAgain)
{
    Animation2D animation = TwoLayers();
    std::vector<int> layerOne;
    for (int i = 0; i < 6; ++i)
    {
        animation.Update();
        layerOne.push_back(CurrentFrames(animation)[1]);
    }
    // The fourth Update moves layer 1 to frame 4, which finishes the animation, and rewinds it
    // within the same call. A caller that looks after each Update therefore sees 0 there and not
    // 4.
    EXPECT_EQ(layerOne, (std::vector<int>{1, 2, 3, 0, 1, 2}));
}

TEST(AnimationPlaying, AnAnimationWithoutLayersIsNotPlaying)
{
    Animation2D animation;
    // With no layer there is nothing left to play, so the answer is false although Stop was not
    // called.
    EXPECT_FALSE(animation.IsPlaying());
    animation.DrawLayer(3); // nothing to draw, nothing to fail
}

// ---------------------------------------------------------------------------------------------
// Loading and drawing
// ---------------------------------------------------------------------------------------------

class AnimationFiles : public ::testing::Test
{
protected:
    SpriteTest::Folder folder_{"anim"};
    TarnView::Direct2D renderer_;
    TarnTest::LogCapture log_;
    // Members are destroyed in reverse order, so the animation goes first, while the renderer
    // whose address was passed to Load still exists.
    Animation2D animation_;
};

TEST_F(AnimationFiles, LoadPlacesRecordsAtTheirKeyFramesAndPlaysFromTheStart)
{
    // The second record leaves out CutBottom, yet the frames leading to it have the bottom 48 that
    // the first record gave. Left goes from 0 to 16 over eight frames, so frame 4 lies at 8.
    const std::string path = folder_.Write(
        "Walk.ani",
        "<Animation>\n"
        "<LayerInfo Layer=\"0\" TextureName=\"Walk.png\">\n"
        "<FrameInfo Frame=\"0\" CutRight=\"32\" CutBottom=\"48\" Right=\"32\" Bottom=\"48\" A=\"255\"/>\n"
        "<FrameInfo Frame=\"8\" CutLeft=\"32\" CutRight=\"64\" Left=\"16\"/>\n"
        "</LayerInfo>\n"
        "<LayerInfo Layer=\"2\"><FrameInfo Frame=\"3\"/></LayerInfo>\n"
        "</Animation>\n");
    // Stopping first shows that a successful Load starts the playing by itself.
    animation_.Stop();
    ASSERT_TRUE(animation_.Load(path, &renderer_));
    EXPECT_TRUE(animation_.IsPlaying());
    // The file names layers 0 and 2 only. Layer 1 is created empty so that a layer's number stays
    // its index.
    ASSERT_EQ(animation_.GetLayerCount(), 3u);
    const Animation2D::Layer& walk = *animation_.GetLayer(0);
    ASSERT_EQ(walk.frames.size(), 9u);
    EXPECT_FLOAT_EQ(walk.frames[4].GetDestination().left, 8);
    EXPECT_EQ(walk.frames[4].GetCut(), (Quad{32, 0, 64, 48}));
    EXPECT_EQ(animation_.GetLayer(1)->frames.size(), 0u);
    // The texture is looked for in the folder of the .ani file. Neither a missing texture nor a
    // missing texture name makes Load fail; each leaves a line in the log.
    EXPECT_TRUE(log_.Contains("TarnView::TextureManager::Load [" + folder_.Path("Walk.png") + "] Not Find."));
    EXPECT_EQ(log_.Count("Layer [2] has no texture name. this is NullTexture."), 1u);
}

TEST_F(AnimationFiles, AFileMarkedChangedIsReadAgainBeforeTheNextDrawKeepingPositionAndPlaying)
{
    const std::string one =
        "<Animation><LayerInfo Layer=\"0\"><FrameInfo Frame=\"0\"/><FrameInfo Frame=\"4\"/>"
        "</LayerInfo></Animation>";
    const std::string two =
        "<Animation><LayerInfo Layer=\"0\"><FrameInfo Frame=\"0\"/><FrameInfo Frame=\"4\"/>"
        "</LayerInfo><LayerInfo Layer=\"1\"><FrameInfo Frame=\"0\"/><FrameInfo Frame=\"2\"/>"
        "</LayerInfo></Animation>";
    const std::string path = folder_.Write("Walk.ani", one);
    ASSERT_TRUE(animation_.Load(path, &renderer_));
    animation_.SetPosition(40, 60);
    animation_.Stop();

    // Writing the file is not enough: until its path is marked, drawing goes on with the layers
    // already loaded.
    folder_.Write("Walk.ani", two);
    animation_.Draw();
    EXPECT_EQ(animation_.GetLayerCount(), 1u) << "not marked yet";
    TarnView::FileChanges::Mark(path);
    // DrawLayer checks for the mark just as Draw does, so an animation drawn layer by layer is
    // read again too. Unlike a direct Load, this reading does not start a stopped animation.
    animation_.DrawLayer(0);
    EXPECT_EQ(animation_.GetLayerCount(), 2u);
    EXPECT_EQ(animation_.GetX(), 40);
    EXPECT_EQ(animation_.GetY(), 60);
    EXPECT_FALSE(animation_.IsPlaying()) << "a stopped animation stays stopped";

    // The XML is cut off, so the reading fails, and the two layers from the last good version must
    // still be there afterwards.
    folder_.Write("Walk.ani", "<Animation><LayerInfo>");
    TarnView::FileChanges::Mark(path);
    animation_.Draw();
    EXPECT_EQ(animation_.GetLayerCount(), 2u) << "a broken edit keeps the animation";
}

TEST_F(AnimationFiles, AFileThatFailedItsFirstLoadIsReadWhenMarkedChangedAndPlays)
{
    const std::string path = folder_.Write("Walk.ani", "<Animation><LayerInfo>");
    // The failed Load must still remember the path and the renderer, because the later Draw has
    // nothing else to read the file with.
    EXPECT_FALSE(animation_.Load(path, &renderer_));
    folder_.Write("Walk.ani", "<Animation><LayerInfo Layer=\"0\"><FrameInfo Frame=\"0\"/>"
                              "<FrameInfo Frame=\"4\"/></LayerInfo></Animation>");
    TarnView::FileChanges::Mark(path);
    animation_.Draw();
    ASSERT_EQ(animation_.GetLayerCount(), 1u);
    EXPECT_TRUE(animation_.IsPlaying());
    animation_.Advance();
    EXPECT_EQ(animation_.GetLayer(0)->current, 1) << "it moves";
}

TEST_F(AnimationFiles, AFailedLoadSaysSoAndKeepsTheLayers)
{
    // A key on layer 1 of an empty animation creates layer 0 as well, hence the count of 2 that
    // must survive the failed Load.
    animation_.SetKeyFrame(1, 5, Key(0, CUT_A));
    const std::string path = folder_.Path("missing.ani");
    EXPECT_FALSE(animation_.Load(path, &renderer_));
    EXPECT_TRUE(log_.Contains("Crop::ReadAni() Failed. " + path));
    EXPECT_EQ(animation_.GetLayerCount(), 2u);
}

// One number to refuse. The frame is kept as text because it is pasted into the XML as it stands;
// the name becomes part of the test's name.
struct KeyRangeCase
{
    const char* name;
    const char* frame;
};

class KeyFrameRange : public AnimationFiles, public ::testing::WithParamInterface<KeyRangeCase>
{
};

// A number the time line cannot hold is refused, not wrapped into a huge or a wrong frame.
TEST_P(KeyFrameRange, ANumberOutsideTheTimeLineIsRefusedWithALine)
{
    // The key to be refused lies between two good ones, so it would disturb them if it were
    // wrapped. 65536 cut to sixteen bits is 0: it would replace the first key, and frame 2 would
    // lie at 45 instead of 20.
    const std::string path = folder_.Write("Range.ani", std::string("<Animation><LayerInfo Layer=\"0\">"
                                                                    "<FrameInfo Frame=\"0\" Left=\"0\"/>"
                                                                    "<FrameInfo Frame=\"") +
                                                            GetParam().frame +
                                                            "\" Left=\"50\"/>"
                                                            "<FrameInfo Frame=\"4\" Left=\"40\"/>"
                                                            "</LayerInfo></Animation>");
    ASSERT_TRUE(animation_.Load(path, &renderer_));
    const Animation2D::Layer& layer = *animation_.GetLayer(0);
    ASSERT_EQ(layer.frames.size(), 5u);
    EXPECT_FLOAT_EQ(layer.frames[2].GetDestination().left, 20) << "the keys around the refused one";
    EXPECT_EQ(log_.Count("TarnView::Animation2D::Load [" + path + "] Layer [0] key frame [" +
                         GetParam().frame + "] out of range 0 to 65535: refused"),
              1u);
}

// The cases lie just outside both ends of the range and at the ends of a 32-bit integer. Cut to
// sixteen bits they would become 65535, 0, 65535 and 0, all of which look like valid frames. The
// lambda uses the names since a test name cannot hold a minus sign.
INSTANTIATE_TEST_SUITE_P(Animation, KeyFrameRange,
                         ::testing::Values(KeyRangeCase{"Negative", "-1"},
                                           KeyRangeCase{"PastSixteenBits", "65536"},
                                           KeyRangeCase{"Largest", "2147483647"},
                                           KeyRangeCase{"Smallest", "-2147483648"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each key makes its layer number + 1 frames long: a small file could ask for gigabytes.
TEST_F(AnimationFiles, KeysPastTheFilesFrameLimitAreRefusedWithOneLine)
{
    constexpr size_t layerFrames = TarnView::MAX_KEY_FRAME + 1;
    // Whole layers that fit under the limit; the division rounds down, so one more full layer
    // always exceeds it.
    constexpr size_t fullLayers = TarnView::MAX_ANIMATION_FRAMES / layerFrames;
    std::string text = "<Animation>";
    // Writes fullLayers + 2 layers, so exactly two keys are too many. If three layers fitted, the
    // file would hold layers 0 to 4, and the keys of 3 and 4 would be refused.
    for (size_t layer = 0; layer <= fullLayers + 1; ++layer)
    {
        text += "<LayerInfo Layer=\"" + std::to_string(layer) + "\"><FrameInfo Frame=\"65535\"/></LayerInfo>";
    }
    text += "</Animation>";
    const std::string path = folder_.Write("Huge.ani", text);
    ASSERT_TRUE(animation_.Load(path, &renderer_));
    size_t total = 0;
    for (size_t layer = 0; layer < animation_.GetLayerCount(); ++layer)
    {
        total += animation_.GetLayer(int32_t(layer))->frames.size();
    }
    EXPECT_LE(total, TarnView::MAX_ANIMATION_FRAMES);
    // A refused key leaves its layer in place but empty, so the layer can still be asked for. The
    // refusals are counted and reported together, not with a line for each key.
    EXPECT_EQ(animation_.GetLayer(int32_t(fullLayers))->frames.size(), 0u) << "its big key was refused";
    EXPECT_EQ(animation_.GetLayer(int32_t(fullLayers + 1))->frames.size(), 0u);
    EXPECT_EQ(log_.Count("frames in all exceed the file's limit of " +
                         std::to_string(TarnView::MAX_ANIMATION_FRAMES) + ": 2 key frames refused"),
              1u);
}

TEST_F(AnimationFiles, AnAnimationThatCannotPlaySaysSoAtLoad)
{
    // Layer 1 has two keys, but the second goes back to 0 and shortens the list to one frame. What
    // counts is the number of frames that remain, not the number of records.
    const std::string still = folder_.Write(
        "Still.ani", "<Animation><LayerInfo Layer=\"0\"><FrameInfo Frame=\"0\"/></LayerInfo>"
                     "<LayerInfo Layer=\"1\"><FrameInfo Frame=\"5\"/><FrameInfo Frame=\"0\"/></LayerInfo>"
                     "</Animation>");
    ASSERT_TRUE(animation_.Load(still, &renderer_));
    EXPECT_FALSE(animation_.IsPlaying());
    EXPECT_EQ(log_.Count("TarnView::Animation2D::Load [" + still +
                         "] No layer has more than one frame: the animation never plays."),
              1u);

    const std::string moving = folder_.Write(
        "Moving.ani", "<Animation><LayerInfo Layer=\"0\"><FrameInfo Frame=\"0\"/></LayerInfo>"
                      "<LayerInfo Layer=\"1\"><FrameInfo Frame=\"0\"/><FrameInfo Frame=\"3\"/></LayerInfo>"
                      "</Animation>");
    // The line from the first file must go, or the check for its absence below would find it.
    log_.Clear();
    ASSERT_TRUE(animation_.Load(moving, &renderer_));
    EXPECT_TRUE(animation_.IsPlaying());
    EXPECT_FALSE(log_.Contains("never plays"));
}

TEST_F(AnimationFiles, DrawLayerPlacesTheCurrentFrameAtThePosition)
{
    animation_.SetKeyFrame(0, 0, Key(0, CUT_A));
    animation_.SetKeyFrame(0, 4, Key(40, CUT_B));
    // One step of four towards 40 puts the frame's left at 10. With the position and a shift of
    // half a pixel, vertex 0 has x = 100 + 10 - 0.5 = 109.5 and vertex 2 has y = 200 + 48 - 0.5 =
    // 247.5.
    animation_.Advance();
    animation_.SetPosition(100, 200);
    animation_.DrawLayer(0);
    const TarnView::Polygon2D& polygon = animation_.GetLayer(0)->polygon;
    EXPECT_FLOAT_EQ(polygon.GetVertex(0).x, 109.5f);
    EXPECT_FLOAT_EQ(polygon.GetVertex(2).y, 247.5f);
}

TEST_F(AnimationFiles, AFrameWithAlphaZeroIsNotDrawn)
{
    // The key lies at 60 and not at 0, so that a quad arranged for drawing could be told from an
    // untouched one, whose x is 0.
    animation_.SetKeyFrame(0, 0, Key(60, CUT_A, 0));
    animation_.Rewind();
    animation_.Draw();
    const TarnView::Polygon2D& polygon = animation_.GetLayer(0)->polygon;
    EXPECT_EQ(polygon.GetVertex(0).x, 0.0f) << "the quad was not arranged for a draw";
    EXPECT_EQ(polygon.GetVertex(0).color, 0x00FFFFFFu);
}

// ---------------------------------------------------------------------------------------------
// Mode effects
// ---------------------------------------------------------------------------------------------

class AnimationEffects : public ::testing::Test
{
protected:
    // The effects are local variables of the tests and are gone by now, while the pointers to them
    // are kept outside the fixture. They must be cleared so that no later mode reaches a dead
    // effect.
    void TearDown() override
    {
        TarnView::SetEnterEffect(nullptr);
        TarnView::SetLeaveEffect(nullptr);
    }

    TarnTest::JournalMode* Add(int32_t number)
    {
        auto mode = std::make_unique<TarnTest::JournalMode>(number, &renderer_, journal_);
        // The pointer is taken before the move, which empties the unique_ptr. The manager owns the
        // mode from then on; the caller only looks at it.
        TarnTest::JournalMode* raw = mode.get();
        renderer_.GetModeManager()->Register(std::move(mode));
        return raw;
    }

    // An effect of `frames` frames after the first.
    static Animation2D Effect(uint16_t frames)
    {
        Animation2D effect;
        effect.SetKeyFrame(0, 0, Key(0, CUT_A));
        // The first frame is shown already, so a last index of 3 means three steps to the end,
        // from a list of four frames.
        effect.SetKeyFrame(0, frames, Key(100, CUT_A));
        return effect;
    }

    TarnView::Direct2D renderer_;
    TarnTest::Journal journal_;
};

TEST_F(AnimationEffects, TheEnterEffectPlaysBeforeTheModeEnters)
{
    Animation2D effect = Effect(3);
    TarnView::SetEnterEffect(&effect);
    TarnTest::JournalMode* mode = Add(0);
    TarnView::ModeManager& manager = *renderer_.GetModeManager();
    ASSERT_TRUE(manager.Active(0));
    int frames = 0;
    // The limit of 10 ends the loop should the transition never finish, so that the test fails
    // instead of hanging.
    while (mode->IsInTransition() && frames < 10)
    {
        // Draw is what moves the effect on. The third call brings it to its last frame, rewinds it
        // and enters the mode, all before returning.
        manager.Draw(0.1f);
        ++frames;
    }
    EXPECT_EQ(frames, 3) << "the effect's three frames after its first";
    EXPECT_EQ(journal_.back(), "0:Enter");
    EXPECT_EQ(effect.GetLayer(0)->current, 0) << "rewound for the next use";
}

TEST_F(AnimationEffects, TheLeaveEffectPlaysBeforeTheNextModeIsActive)
{
    Add(0);
    TarnTest::JournalMode* one = Add(1);
    TarnView::ModeManager& manager = *renderer_.GetModeManager();
    ASSERT_TRUE(manager.Active(0));
    Animation2D effect = Effect(2);
    TarnView::SetLeaveEffect(&effect);
    // Change succeeds at once but only begins the transition. Mode 0 stays current until the
    // second Draw brings the effect to its last frame.
    ASSERT_TRUE(manager.Change(1));
    manager.Draw(0.1f);
    EXPECT_NE(manager.GetCurrent(), one);
    manager.Draw(0.1f);
    EXPECT_EQ(manager.GetCurrent(), one);
    EXPECT_EQ(journal_.back(), "1:Enter");
}

} // namespace
