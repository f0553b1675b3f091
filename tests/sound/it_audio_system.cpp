// The platform's playback system: the disk driver's output, the spectrum of real playback, what
// a channel keeps alive, and handles after the playback ended.
#include "platform/audio/Audio.h"
#include "sound/SoundFixtures.h"
#include "sound/SoundPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{

using SoundTest::WaitFor;

// Every test here works on this one shared instance, so the output and volume one test leaves are
// what the next one meets. Each test therefore settles the output first, either with Close,
// SetOutput and Init or through OpenDummyOutput.
Platform::AudioSystem& System()
{
    return Platform::AudioSystem::Shared();
}

// Plays a 200 ms tone into a raw file and reads the samples back, which checks the whole path from
// loading to the driver rather than the state the player reports.
TEST(AudioSystem, ASoundPlayedThroughTheDiskDriverIsWrittenOut)
{
    const std::filesystem::path output = SoundTest::ScratchFolder() / "disk.raw";
    const std::string tone = SoundTest::WriteWav("tone.wav", 200, 1000.0, 0.8);
    // A file left by an earlier run would otherwise be able to satisfy the checks below.
    std::filesystem::remove(output);
    // Init on an open system answers AUDIO_ERR_INITIALIZED, so the output can only be switched
    // after a Close.
    System().Close();
    System().SetOutput({"disk", output.string()});
    ASSERT_EQ(System().Init(32), Platform::AUDIO_OK);
    EXPECT_EQ(System().GetDriverName(), "disk");

    Tarn::SoundPlayer player;
    ASSERT_TRUE(player.Load(tone));
    ASSERT_TRUE(player.Play());
    // Closing before the playback ends would cut the tone short in the file.
    ASSERT_TRUE(WaitFor([&] { return !player.IsPlaying(); }));
    System().Close(); // flushes and closes the file
    System().SetOutput({});

    std::ifstream in(output, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // 200 ms at 44100 frames of 4 bytes (two 16-bit channels) is 35280 bytes. This is a lower
    // bound because the output may also hold silence around the tone.
    ASSERT_GE(bytes.size(), 200u * 44100 * 4 / 1000);
    const auto* samples = reinterpret_cast<const int16_t*>(bytes.data());
    const size_t count = bytes.size() / 2;
    // Left and right samples are interleaved and carry the same sine, so one maximum over both is
    // enough. The tone peaks near 0.8 * 32767 = 26214, well above the bound of 22937.
    const int16_t peak = *std::max_element(samples, samples + count);
    EXPECT_GT(peak, 0.7 * 32767) << "the tone's 0.8 amplitude reaches the file";
}

TEST(AudioSystem, TheBandOfAFullScaleSineRisesWhileFarBandsStayNearZero)
{
    ASSERT_TRUE(SoundTest::OpenDummyOutput());
    // BandFrequency puts a whole number of periods into the capture window, so even the
    // rectangular window spreads nothing into other bands.
    constexpr int band = 100;
    Tarn::SoundPlayer player;
    ASSERT_TRUE(player.Load(SoundTest::WriteWav("sine.wav", 3000, SoundTest::BandFrequency(band), 1.0)));
    ASSERT_TRUE(player.Play());

    // The capture window holds only the sine once its band reads full scale.
    std::vector<float> values(Platform::kSpectrumBands);
    // Until the window has filled with the sine it still holds the silence before it and the band
    // reads lower. The tone lasts 3 s, so full scale has to show up within that time. The checks
    // below use the values of the last poll.
    ASSERT_TRUE(WaitFor(
        [&]
        {
            System().GetSpectrum(values.data(), Platform::kSpectrumBands, 0, Platform::FFT_WINDOW_RECT);
            return values[band] > 0.99f;
        }));
    for (int far : {0, 20, 50, 200, 400, 511})
    {
        EXPECT_LT(values[far], 0.01f) << "band " << far;
    }
    // GetBarHeight takes a reading of its own. Full scale gives 182, and 180 leaves room for a
    // band slightly under 1.
    EXPECT_GE(player.GetBarHeight(band, 5), 180);
    EXPECT_EQ(player.GetBarHeight(400, 5), 95); // no height of its own: the bar only falls
    player.Stop();
}

// A started playback holds its own reference to the sound, so the caller may drop its SoundRef at
// once.
TEST(AudioSystem, APlayingChannelKeepsItsSoundUntilThePlaybackEnds)
{
    ASSERT_TRUE(SoundTest::OpenDummyOutput());
    Platform::SoundRef sound;
    ASSERT_EQ(System().CreateSound(SoundTest::WriteWav("beep.wav", 60, 440.0, 0.5), sound),
              Platform::AUDIO_OK);
    Platform::AudioChannel channel;
    ASSERT_EQ(System().PlaySound(sound, channel), Platform::AUDIO_OK);
    // Paused, the 60 ms beep cannot end by itself and release the sound before the checks.
    channel.SetPaused(true);
    // A weak pointer watches the sound without keeping it alive.
    const std::weak_ptr<Platform::AudioSound> watched = sound;
    sound.reset();
    EXPECT_FALSE(watched.expired());
    Platform::SoundRef current;
    EXPECT_EQ(channel.GetCurrentSound(current), Platform::AUDIO_OK);
    EXPECT_EQ(current, watched.lock());
    // GetCurrentSound handed out another owning reference; left in place, it would keep the sound
    // alive past the Stop and fail the last check.
    current.reset();

    EXPECT_EQ(channel.Stop(), Platform::AUDIO_OK);
    // The sound is expected to be gone once both the Stop and this Update have run.
    EXPECT_EQ(System().Update(), Platform::AUDIO_OK);
    EXPECT_TRUE(watched.expired());
}

// A handle stands for one playback, not for a channel: after a stop, or after the release of its
// sound, it answers AUDIO_ERR_INVALID_HANDLE.
TEST(AudioSystem, HandlesOfAnEndedPlaybackAreInvalid)
{
    ASSERT_TRUE(SoundTest::OpenDummyOutput());
    Platform::SoundRef sound;
    ASSERT_EQ(System().CreateSound(SoundTest::WriteWav("long_silence.wav", 5000, 0.0, 0.0), sound),
              Platform::AUDIO_OK);
    Platform::AudioChannel first;
    ASSERT_EQ(System().PlaySound(sound, first), Platform::AUDIO_OK);
    bool paused = false;
    EXPECT_EQ(first.SetPaused(true), Platform::AUDIO_OK);
    EXPECT_EQ(first.GetPaused(paused), Platform::AUDIO_OK);
    EXPECT_TRUE(paused);
    EXPECT_EQ(first.Stop(), Platform::AUDIO_OK);

    // The freed channel is taken again; the old handle must not reach the new playback.
    Platform::AudioChannel second;
    ASSERT_EQ(System().PlaySound(sound, second), Platform::AUDIO_OK);
    // Starts as true so that the false seen below must have been written by the failing call.
    bool playing = true;
    EXPECT_EQ(first.IsPlaying(playing), Platform::AUDIO_ERR_INVALID_HANDLE);
    EXPECT_FALSE(playing);
    EXPECT_EQ(first.Stop(), Platform::AUDIO_ERR_INVALID_HANDLE);
    EXPECT_EQ(second.IsPlaying(playing), Platform::AUDIO_OK);
    EXPECT_TRUE(playing);

    // Releasing the sound ends its playback although the SoundRef still exists. A released sound
    // is then refused as an invalid handle, whereas a null SoundRef is an invalid parameter.
    EXPECT_EQ(sound->Release(), Platform::AUDIO_OK);
    EXPECT_EQ(second.IsPlaying(playing), Platform::AUDIO_ERR_INVALID_HANDLE);
    EXPECT_EQ(System().PlaySound(sound, second), Platform::AUDIO_ERR_INVALID_HANDLE);
    EXPECT_EQ(Platform::AudioChannel().Stop(), Platform::AUDIO_ERR_INVALID_HANDLE);
}

TEST(AudioSystem, EveryChannelBusyRefusesAnotherPlayback)
{
    ASSERT_TRUE(SoundTest::OpenDummyOutput());
    Platform::SoundRef sound;
    ASSERT_EQ(System().CreateSound(SoundTest::WriteWav("long_silence.wav", 5000, 0.0, 0.0), sound),
              Platform::AUDIO_OK);
    // Asks the system for its channel count, so the test stays right if OpenDummyOutput opens
    // another number than 32.
    std::vector<Platform::AudioChannel> channels(System().GetChannelCount());
    for (Platform::AudioChannel& channel : channels)
    {
        ASSERT_EQ(System().PlaySound(sound, channel), Platform::AUDIO_OK);
        // A paused playback still occupies its channel, so none frees up before the extra request.
        channel.SetPaused(true);
    }
    Platform::AudioChannel extra;
    EXPECT_EQ(System().PlaySound(sound, extra), Platform::AUDIO_ERR_CHANNEL_ALLOC);
    EXPECT_TRUE(extra.IsNull());
    // OpenDummyOutput keeps a running dummy output as it is, so channels left busy here would be
    // missing in later tests.
    for (const Platform::AudioChannel& channel : channels)
    {
        channel.Stop();
    }
}

TEST(AudioSystem, ParametersAreChecked)
{
    ASSERT_TRUE(SoundTest::OpenDummyOutput());
    EXPECT_EQ(System().Init(32), Platform::AUDIO_ERR_INITIALIZED);
    // One value more than there are bands, so the buffer has room for the count that must be
    // refused.
    std::vector<float> values(Platform::kSpectrumBands + 1);
    EXPECT_EQ(System().GetSpectrum(values.data(), 0, 0, Platform::FFT_WINDOW_RECT),
              Platform::AUDIO_ERR_INVALID_PARAM);
    EXPECT_EQ(System().GetSpectrum(values.data(), Platform::kSpectrumBands + 1, 0, Platform::FFT_WINDOW_RECT),
              Platform::AUDIO_ERR_INVALID_PARAM);
    // The output is stereo: channels 0 and 1 exist, 2 does not.
    EXPECT_EQ(System().GetSpectrum(values.data(), 16, 2, Platform::FFT_WINDOW_RECT),
              Platform::AUDIO_ERR_INVALID_PARAM);
    EXPECT_EQ(System().GetSpectrum(nullptr, 16, 0, Platform::FFT_WINDOW_RECT),
              Platform::AUDIO_ERR_INVALID_PARAM);
    Platform::AudioChannel channel;
    EXPECT_EQ(System().PlaySound(nullptr, channel), Platform::AUDIO_ERR_INVALID_PARAM);
}

} // namespace

namespace
{

// The master volume scales what reaches the output; it outlives the device and stays in bounds.
TEST(AudioSystem, TheMasterVolumeScalesTheOutputAndIsKeptAcrossInit)
{
    const std::string tone = SoundTest::WriteWav("volume.wav", 100, 1000.0, 0.8);
    struct Case
    {
        int volume;
        double lowest; // of the peak, as a share of full scale
        double highest;
    };
    // The tone's amplitude is 0.8, so volume 50 should peak near 0.4 of full scale, inside 0.35 to
    // 0.45. Volume 0 may reach at most 0.001 * 32767, that is 32.
    for (const Case c : {Case{100, 0.7, 0.85}, Case{50, 0.35, 0.45}, Case{0, 0.0, 0.001}})
    {
        const std::filesystem::path output = SoundTest::ScratchFolder() / "volume.raw";
        // All three cases write to the same name, so an earlier, louder run must not be read
        // again.
        std::filesystem::remove(output);
        System().Close();
        // Set while the system is closed, so the value has to survive until the Init below.
        System().SetMasterVolume(c.volume);
        System().SetOutput({"disk", output.string()});
        ASSERT_EQ(System().Init(32), Platform::AUDIO_OK);
        EXPECT_EQ(System().GetMasterVolume(), c.volume) << "the mixer applies what was set before Init";
        Tarn::SoundPlayer player;
        ASSERT_TRUE(player.Load(tone));
        ASSERT_TRUE(player.Play());
        ASSERT_TRUE(WaitFor([&] { return !player.IsPlaying(); }));
        System().Close();
        System().SetOutput({});
        std::ifstream in(output, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_GE(bytes.size(), 100u * 44100 * 4 / 1000);
        const auto* samples = reinterpret_cast<const int16_t*>(bytes.data());
        const int16_t peak = *std::max_element(samples, samples + bytes.size() / 2);
        EXPECT_GE(peak, c.lowest * 32767) << "volume " << c.volume;
        EXPECT_LE(peak, c.highest * 32767) << "volume " << c.volume;
    }
    // Values outside 0 to 100 are clamped to the nearer end, not refused.
    for (const auto& [asked, kept] : {std::pair{-5, 0}, std::pair{250, 100}})
    {
        System().SetMasterVolume(asked);
        EXPECT_EQ(System().GetMasterVolume(), kept) << asked;
    }
    // The volume outlives Close, so the tests that follow need it back at full.
    System().SetMasterVolume(100);
}

} // namespace
