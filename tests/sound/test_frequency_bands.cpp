// The spectrum read-out without a device: the capture ring, the windowed transform, the bar
// height arithmetic and the error texts.
#include "platform/audio/Audio.h"
#include "platform/audio/FrequencyBands.h"
#include "sound/SoundPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace
{

using Platform::kSpectrumBands;
using Platform::kSpectrumWindow;

// One window of a sine, with band as the number of periods in it. A whole number closes the wave
// exactly at the window's end, so its energy falls on that band alone under the rectangular
// window.
std::vector<float> Sine(double band, double amplitude)
{
    std::vector<float> samples(kSpectrumWindow);
    for (int i = 0; i < kSpectrumWindow; ++i)
    {
        samples[i] =
            static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * band * i / kSpectrumWindow));
    }
    return samples;
}

std::vector<float> Spectrum(const std::vector<float>& samples, Platform::FftWindow window)
{
    // Filled with -1, which no computed band should read, so that a band left unwritten fails the
    // silence test.
    std::vector<float> bands(kSpectrumBands, -1.0f);
    Platform::ComputeSpectrum(samples.data(), window, bands.data(), kSpectrumBands);
    return bands;
}

struct WindowCase
{
    const char* name;
    Platform::FftWindow window;
    float neighbour; // what the band next to a centred sine reads through this window
};

// GoogleTest finds this by argument-dependent lookup, and PrintToStringParamName builds the test
// name from it, so the text may hold only letters, digits and underscores.
void PrintTo(const WindowCase& c, std::ostream* out)
{
    *out << c.name;
}

class SpectrumOfSine : public testing::TestWithParam<WindowCase>
{
};

TEST_P(SpectrumOfSine, FullScaleSineReadsOneOnItsBandAndNothingFarAway)
{
    const std::vector<float> bands = Spectrum(Sine(100, 1.0), GetParam().window);
    EXPECT_NEAR(bands[100], 1.0f, 0.01f);
    // The neighbour shows that the window was applied: the centre band reads 1 through each of the
    // three, so it could not tell them apart.
    EXPECT_NEAR(bands[101], GetParam().neighbour, 0.02f);
    for (int k : {0, 10, 50, 90, 110, 200, 511})
    {
        EXPECT_LT(bands[k], 0.01f) << "band " << k;
    }
}

// The neighbour values follow from the window formulas. Hanning has a constant term of 0.5 and
// puts 0.25 on each side, a ratio of 0.5; Hamming has 0.54 and 0.23, about 0.43. The rectangular
// window leaves a centred sine in its own band.
INSTANTIATE_TEST_SUITE_P(Windows, SpectrumOfSine,
                         testing::Values(WindowCase{"Rect", Platform::FFT_WINDOW_RECT, 0.0f},
                                         WindowCase{"Hanning", Platform::FFT_WINDOW_HANNING, 0.5f},
                                         WindowCase{"Hamming", Platform::FFT_WINDOW_HAMMING, 0.43f}),
                         testing::PrintToStringParamName());

TEST(Spectrum, AmplitudeScalesTheBandAndSilenceReadsZero)
{
    EXPECT_NEAR(Spectrum(Sine(37, 0.25), Platform::FFT_WINDOW_RECT)[37], 0.25f, 0.005f);
    const std::vector<float> silent =
        Spectrum(std::vector<float>(kSpectrumWindow, 0.0f), Platform::FFT_WINDOW_RECT);
    // The set collapses equal values, so it matches {0} only if every band is exactly zero.
    EXPECT_EQ(std::set<float>(silent.begin(), silent.end()), std::set<float>{0.0f});
}

TEST(Spectrum, ValuesAreClampedToOne)
{
    // A full-scale square wave has a fundamental of 4/pi.
    std::vector<float> square(kSpectrumWindow);
    for (int i = 0; i < kSpectrumWindow; ++i)
    {
        // 64 samples up and 64 down make a period of 128, which puts the fundamental on band 8.
        // Unclamped it would read about 1.27.
        square[i] = (i / 64) % 2 == 0 ? 1.0f : -1.0f;
    }
    EXPECT_EQ(Spectrum(square, Platform::FFT_WINDOW_RECT)[8], 1.0f);
}

TEST(Spectrum, OnlyTheAskedBandsAreWritten)
{
    // One element more than is asked for: the fifth must keep its -1 when four bands are written.
    std::array<float, 5> bands{-1, -1, -1, -1, -1};
    Platform::ComputeSpectrum(Sine(2, 1.0).data(), Platform::FFT_WINDOW_RECT, bands.data(), 4);
    EXPECT_NEAR(bands[2], 1.0f, 0.01f);
    EXPECT_EQ(bands[4], -1.0f);
}

TEST(OutputCapture, KeepsTheLastWindowOfEachChannelOldestFirst)
{
    Platform::OutputCapture capture;
    // 100 frames more than the ring keeps, so frames 0 to 99 must be gone and frame 100 is the
    // oldest left.
    const int total = kSpectrumWindow + 100;
    std::vector<int16_t> frames(total * 2);
    for (int i = 0; i < total; ++i)
    {
        frames[2 * i] = static_cast<int16_t>(i);
        // The opposite sign on the right shows whether the channels get mixed up.
        frames[2 * i + 1] = static_cast<int16_t>(-i);
    }
    capture.Write(frames.data(), 60); // in two parts, as the mixer delivers them
    // Write counts frames but the pointer counts samples: 60 stereo frames are 120 values.
    capture.Write(frames.data() + 120, total - 60);

    std::vector<float> left(kSpectrumWindow), right(kSpectrumWindow);
    capture.Latest(0, left.data());
    capture.Latest(1, right.data());
    // Samples are scaled by 1/32768, a power of two, so a 16-bit value converts to float exactly
    // and can be compared with EXPECT_EQ.
    EXPECT_EQ(left.front(), 100 / 32768.0f);
    EXPECT_EQ(left.back(), (total - 1) / 32768.0f);
    EXPECT_EQ(right.back(), -(total - 1) / 32768.0f);

    capture.Clear();
    capture.Latest(0, left.data());
    EXPECT_EQ(std::set<float>(left.begin(), left.end()), std::set<float>{0.0f});
}

// Silence after a sound, in the chunks the mixer delivers: the window holds the sound's tail until
// a whole window of silence has passed, and a sound after any length of silence comes last.
TEST(OutputCapture, SilenceAfterASoundFillsTheWindowInOrder)
{
    struct Case
    {
        int silentFrames;
        int soundAfter;
    };
    // The lengths sit around the edges: one frame of the sound left, none left, silence far longer
    // than the window, and then a new sound after long and after short silence.
    const Case cases[] = {
        {kSpectrumWindow - 1, 0},       {kSpectrumWindow, 0},      {3 * kSpectrumWindow + 17, 0},
        {3 * kSpectrumWindow + 17, 10}, {kSpectrumWindow / 2, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.silentFrames) + " silent frames, then " + std::to_string(c.soundAfter));
        Platform::OutputCapture capture;
        std::vector<int16_t> sound(2 * kSpectrumWindow, 1000);
        capture.Write(sound.data(), kSpectrumWindow);
        const std::vector<int16_t> silence(2 * 300, 0);
        // Silence arrives in chunks of 300 frames, the last one holding the remainder.
        for (int left = c.silentFrames; left > 0; left -= 300)
        {
            capture.Write(silence.data(), std::min(left, 300));
        }
        std::vector<int16_t> after(2 * 10, -2000);
        // With soundAfter 0 this writes no frames, which must leave the ring as it is. The buffer
        // holds 10 frames, the upper limit for soundAfter.
        capture.Write(after.data(), c.soundAfter);

        std::vector<float> expected(kSpectrumWindow, 0.0f);
        // Whatever the silence and the new sound have not pushed out is still the old sound. Half
        // a window of silence and 10 new frames leave kSpectrumWindow / 2 - 10 of it at the front;
        // longer silence leaves 0.
        const int tail = std::max(0, kSpectrumWindow - c.silentFrames - c.soundAfter);
        std::fill_n(expected.begin(), tail, 1000 / 32768.0f);
        std::fill(expected.end() - c.soundAfter, expected.end(), -2000 / 32768.0f);
        std::vector<float> left(kSpectrumWindow);
        capture.Latest(0, left.data());
        EXPECT_EQ(left, expected);
    }
}

TEST(AudioErrorString, EveryResultHasItsOwnTextAndUnknownNumbersOneFallback)
{
    EXPECT_STREQ(Platform::AudioErrorString(Platform::AUDIO_OK), "No errors.");
    EXPECT_STREQ(Platform::AudioErrorString(Platform::AUDIO_ERR_FILE_NOTFOUND), "File not found.");
    std::set<std::string> texts;
    // Walks the result codes as consecutive numbers from AUDIO_OK to AUDIO_ERR_MEMORY, so a code
    // added after the last one needs this bound moved.
    for (int result = Platform::AUDIO_OK; result <= Platform::AUDIO_ERR_MEMORY; ++result)
    {
        texts.insert(Platform::AudioErrorString(result));
    }
    // The set drops duplicates, so the size matches only if no two codes share a text.
    EXPECT_EQ(texts.size(), static_cast<size_t>(Platform::AUDIO_ERR_MEMORY + 1));
    EXPECT_EQ(texts.count("Unknown error."), 0u);
    EXPECT_STREQ(Platform::AudioErrorString(-1), "Unknown error.");
    EXPECT_STREQ(Platform::AudioErrorString(Platform::AUDIO_ERR_MEMORY + 1), "Unknown error.");
}

// HeightOf turns a linear band value into a bar height by way of decibels. 0.001 is -60 dB and
// still gives 62, while 0.0001, at -80 dB, already gives 0. Zero, negative values and NaN have no
// usable logarithm and must give 0 as well.
TEST(BarHeight, DecibelArithmetic)
{
    struct Case
    {
        float value;
        int32_t height;
    };
    // 0.5: -6.02 dB, v = 0.95986, n = trunc(0.92134 - 287.959) = -287.
    for (const Case& c : {Case{1.0f, 182}, Case{0.5f, 170}, Case{0.001f, 62}, Case{0.0001f, 0}, Case{0.0f, 0},
                          Case{-0.5f, 0}, Case{std::nanf(""), 0}})
    {
        EXPECT_EQ(Tarn::SoundPlayer::HeightOf(c.value), c.height) << "value " << c.value;
    }
}

TEST(BarHeight, Log10IsTheCommonLogarithm)
{
    // A natural logarithm would give about 6.9 here, so the two bases cannot be confused.
    EXPECT_FLOAT_EQ(Tarn::SoundPlayer::Log10(1000.0f), 3.0f);
    EXPECT_FLOAT_EQ(Tarn::SoundPlayer::Log10(0.01f), -2.0f);
}

} // namespace
