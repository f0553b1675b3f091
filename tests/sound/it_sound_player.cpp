// SoundPlayer on SDL's dummy audio driver: loading, the no-restart rule, the bars, lengths and the
// sharing of sounds between copies.
#include "sound/SoundFixtures.h"
#include "sound/SoundPlayer.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using SoundTest::WaitFor;

// Runs each test on the dummy output with a made-up spectrum in place of the measured one, so bar
// heights follow from SetBand and not from mixer timing.
class SoundPlayerTest : public testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body. An output already running on
    // the dummy driver is kept, along with playbacks left by earlier tests.
    void SetUp() override { ASSERT_TRUE(SoundTest::OpenDummyOutput()); }

    // A sound that plays until it is stopped: long, and paused right after the start.
    static void HoldPlaying(Tarn::SoundPlayer& player)
    {
        ASSERT_TRUE(player.Load(SoundTest::WriteWav("long_silence.wav", 5000, 0.0, 0.0)));
        ASSERT_TRUE(player.Play());
        // A paused playback still counts as playing, so the player stays in this state for as long
        // as the test needs.
        player.SetPaused(true);
        ASSERT_TRUE(player.IsPlaying());
    }

    // The spectrum every read reports from now on: value at band, 0 elsewhere.
    void SetBand(int band, float value)
    {
        band_ = band;
        value_ = value;
    }

    // band_ and value_ must stay declared before source_: they are then initialized before the
    // lambda that reads them is installed, and destroyed only after it is removed.
    int band_ = 0;
    float value_ = 0.0f;
    // Clears all count values and then sets one, so band_ has to lie below the count the reader
    // asks for.
    SoundTest::SpectrumSourceScope source_{[this](float* values, int count)
                                           {
                                               std::fill(values, values + count, 0.0f);
                                               values[band_] = value_;
                                           }};
};

TEST_F(SoundPlayerTest, PlayBeforeLoadIsFalseAndLogsNothing)
{
    TarnTest::LogCapture log;
    Tarn::SoundPlayer player;
    EXPECT_FALSE(player.Play());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SoundPlayerTest, PlayDoesNotRestartWhilePlayingAndStartsAgainOnceFinished)
{
    Tarn::SoundPlayer player;
    ASSERT_TRUE(player.Load(SoundTest::WriteWav("beep.wav", 60, 440.0, 0.5)));
    EXPECT_TRUE(player.Play());
    player.SetPaused(true); // holds the first playback for the second Play
    // Play refuses as long as a playback exists, even a paused one, and leaves that playback
    // running.
    EXPECT_FALSE(player.Play());
    EXPECT_TRUE(player.IsPlaying());
    player.SetPaused(false);
    ASSERT_TRUE(WaitFor([&] { return !player.IsPlaying(); }));
    EXPECT_TRUE(player.Play());
    EXPECT_TRUE(player.IsPlaying());
}

// What the diagnostics overlay shows as the sounds playing: every player's playback, paused ones
// too, until it is stopped or ends.
TEST_F(SoundPlayerTest, PlayingCountFollowsEveryPlayersPlayback)
{
    Platform::AudioSystem::Shared().Close(); // stops what earlier tests left playing
    // SetUp's output was just closed; reopening it starts the count from zero playbacks.
    ASSERT_TRUE(SoundTest::OpenDummyOutput());
    ASSERT_EQ(Tarn::SoundPlayer::PlayingCount(), 0);
    Tarn::SoundPlayer held, stopped, beep;
    HoldPlaying(held);
    HoldPlaying(stopped);
    ASSERT_TRUE(beep.Load(SoundTest::WriteWav("beep.wav", 60, 440.0, 0.5)));
    ASSERT_TRUE(beep.Play());
    // Two paused playbacks and one running make 3.
    EXPECT_EQ(Tarn::SoundPlayer::PlayingCount(), 3);

    stopped.Stop();
    ASSERT_TRUE(WaitFor([&] { return !beep.IsPlaying(); }));
    // One was stopped and the beep ended by itself, which leaves only the paused one.
    EXPECT_EQ(Tarn::SoundPlayer::PlayingCount(), 1);
    held.Stop();
    EXPECT_EQ(Tarn::SoundPlayer::PlayingCount(), 0);
}

TEST_F(SoundPlayerTest, MissingFileLogsOneLineAndLeavesThePlayerUnloaded)
{
    TarnTest::LogCapture log;
    Tarn::SoundPlayer player;
    EXPECT_FALSE(player.Load(".\\Sound\\missing.wav"));
    // Lines returns a copy, so the Play further down cannot change what is checked here.
    const std::vector<TarnTest::LogLine> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, 3);
    EXPECT_EQ(lines[0].category, "ERROR");
    EXPECT_EQ(lines[0].message, "File not found.");
    EXPECT_FALSE(player.IsLoaded());
    EXPECT_FALSE(player.Play());
}

TEST_F(SoundPlayerTest, FileThatIsNoSoundLogsTheFormatError)
{
    TarnTest::LogCapture log;
    Tarn::SoundPlayer player;
    EXPECT_FALSE(player.Load(std::string(TARN_TEST_DATA) + "/sound/not_a_sound.txt"));
    ASSERT_EQ(log.Lines().size(), 1u);
    // Compares with the error table instead of a literal, so rewording the text does not break
    // this test.
    EXPECT_EQ(log.Lines()[0].message, Platform::AudioErrorString(Platform::AUDIO_ERR_FORMAT));
}

// Load replaces the current sound only on success; after a failure the old one stays playable.
TEST_F(SoundPlayerTest, FailedLoadKeepsTheSoundLoadedBefore)
{
    Tarn::SoundPlayer player;
    ASSERT_TRUE(player.Load(SoundTest::WriteWav("beep.wav", 60, 440.0, 0.5)));
    EXPECT_FALSE(player.Load(".\\missing.wav"));
    EXPECT_TRUE(player.IsLoaded());
    // 60 ms at 44100 Hz is exactly 2646 frames, so the length comes back without rounding.
    EXPECT_EQ(player.GetLength(), 60u);
    EXPECT_TRUE(player.Play());
}

TEST_F(SoundPlayerTest, BarsAreZeroOnAStoppedChannelAndKeepTheirHeights)
{
    Tarn::SoundPlayer player;
    EXPECT_EQ(player.GetBarHeight(10, 5), 0); // never played
    HoldPlaying(player);
    SetBand(10, 1.0f);
    EXPECT_EQ(player.GetBarHeight(10, 5), 182);

    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    // The spectrum still reports full scale for band 10, so this 0 comes from the stopped
    // playback. It is not stored as the bar's height, as the 177 below shows.
    EXPECT_EQ(player.GetBarHeight(10, 5), 0);

    ASSERT_TRUE(player.Play());
    player.SetPaused(true);
    SetBand(10, 0.0f);
    EXPECT_EQ(player.GetBarHeight(10, 5), 177); // fell from the 182 kept through the stop
}

TEST_F(SoundPlayerTest, BarsFallByTheDecayUntilALouderValueLiftsThem)
{
    Tarn::SoundPlayer player;
    HoldPlaying(player);
    SetBand(7, 0.001f); // height 62, under the starting bar of 100
    std::vector<int32_t> heights;
    for (int i = 0; i < 10; ++i)
    {
        heights.push_back(player.GetBarHeight(7, 5));
    }
    // A bar above the current height drops by the decay and may pass below it: 65 falls to 60
    // although the height is 62. Only the next read finds 60 under 62 and lifts the bar. At 62 the
    // height is no longer greater, so the bar falls again, to 57.
    EXPECT_EQ(heights, (std::vector<int32_t>{95, 90, 85, 80, 75, 70, 65, 60, 62, 57}));
    SetBand(7, 1.0f);
    EXPECT_EQ(player.GetBarHeight(7, 5), 182);
    EXPECT_EQ(player.GetBarHeight(8, 5), 95); // each band keeps its own bar
}

TEST_F(SoundPlayerTest, IndexOutsideTheBarsReadsZeroAndChangesNothing)
{
    Tarn::SoundPlayer player;
    HoldPlaying(player);
    // With band 0 at full scale, an index of -1 pulled up to 0 would read 182 instead of 0.
    SetBand(0, 1.0f);
    EXPECT_EQ(player.GetBarHeight(-1, 5), 0);
    // kBarCount is the first index past the last bar.
    EXPECT_EQ(player.GetBarHeight(Tarn::SoundPlayer::kBarCount, 5), 0);
    EXPECT_EQ(player.GetBarHeight(0, 5), 182);
}

TEST_F(SoundPlayerTest, LengthAndPositionInMilliseconds)
{
    Tarn::SoundPlayer player;
    EXPECT_EQ(player.GetLength(), 0u);
    ASSERT_TRUE(player.Load(SoundTest::WriteWav("half_second.wav", 500, 440.0, 0.5)));
    EXPECT_EQ(player.GetLength(), 500u); // known before it plays
    EXPECT_EQ(player.GetPosition(), 0u);
    ASSERT_TRUE(player.Play());
    // The position advances only as the mixer thread consumes the sound, so the test has to wait
    // for it.
    ASSERT_TRUE(WaitFor([&] { return player.GetPosition() > 0; }));
    // Paused first, so the position is not read from a moving playback.
    player.SetPaused(true);
    const uint32_t paused = player.GetPosition();
    EXPECT_LE(paused, 500u);
    EXPECT_EQ(player.GetLength(), 500u);
    player.Stop();
    EXPECT_EQ(player.GetPosition(), 0u); // the playback is over
}

TEST_F(SoundPlayerTest, OggFilesLoad)
{
    Tarn::SoundPlayer player;
    ASSERT_TRUE(player.Load(std::string(TARN_TEST_DATA) + "/sound/tone440.ogg"));
    // The Ogg file's length gets a tolerance, 235 to 265 ms, unlike the generated WAV files, whose
    // frame counts are exact.
    EXPECT_NEAR(player.GetLength(), 250.0, 15.0);
    EXPECT_TRUE(player.Play());
}

TEST_F(SoundPlayerTest, ReleaseUnloadsAndStopsThePlayback)
{
    Tarn::SoundPlayer player;
    // This playback would not end by itself, so the IsPlaying check below can only pass because of
    // Release.
    HoldPlaying(player);
    player.Release();
    EXPECT_FALSE(player.IsLoaded());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.Play());
}

TEST_F(SoundPlayerTest, ACopySharesTheLoadedSoundAndOutlivesTheOriginal)
{
    auto original = std::make_unique<Tarn::SoundPlayer>();
    ASSERT_TRUE(original->Load(SoundTest::WriteWav("beep.wav", 60, 440.0, 0.5)));
    Tarn::SoundPlayer copy = *original;
    // Destroying the original must not release the sound the copy still refers to.
    original.reset();
    EXPECT_TRUE(copy.IsLoaded());
    EXPECT_EQ(copy.GetLength(), 60u);
    EXPECT_TRUE(copy.Play());
}

TEST_F(SoundPlayerTest, WithoutAnAudioDeviceEveryOperationReportsAndNothingPlays)
{
    Platform::AudioSystem& system = Platform::AudioSystem::Shared();
    // SetUp left the output open, and Init would then report AUDIO_ERR_INITIALIZED instead of the
    // driver failure.
    system.Close();
    system.SetOutput({"no-such-driver", ""});
    EXPECT_EQ(system.Init(32), Platform::AUDIO_ERR_OUTPUT_INIT);
    EXPECT_EQ(Tarn::SoundPlayer::PlayingCount(), 0);

    // Created after the failed Init, so the capture holds only what the player calls log.
    TarnTest::LogCapture log;
    Tarn::SoundPlayer player;
    EXPECT_FALSE(player.Load(SoundTest::WriteWav("beep.wav", 60, 440.0, 0.5)));
    EXPECT_FALSE(player.Play());
    EXPECT_EQ(player.GetBarHeight(0, 5), 0);
    EXPECT_EQ(player.GetLength(), 0u);
    player.Stop();
    Tarn::SoundPlayer::UpdateSystem();
    // Only one line for all these calls: Load reports the missing device, while Play, the getters,
    // Stop and UpdateSystem stay silent.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].message, Platform::AudioErrorString(Platform::AUDIO_ERR_UNINITIALIZED));
    // Drops the unusable driver name; the system stays closed, and the next SetUp opens the dummy
    // output again.
    system.SetOutput({});
}

} // namespace
