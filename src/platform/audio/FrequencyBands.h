// The spectrum read-out of the sound output: a ring of the last mixed samples and the magnitude
// spectrum of one window of them.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

namespace Platform
{

constexpr int kSpectrumWindow = 1024; // samples per transform
constexpr int kSpectrumBands = kSpectrumWindow / 2;

enum FftWindow : int
{
    FFT_WINDOW_RECT = 0,
    FFT_WINDOW_TRIANGLE,
    FFT_WINDOW_HAMMING,
    FFT_WINDOW_HANNING,
    FFT_WINDOW_BLACKMAN,
    FFT_WINDOW_COUNT,
};

// Band k (0 .. count - 1, count at most kSpectrumBands) of the samples, scaled so that a
// full-scale sine centred on a band reads 1 there; values are clamped to 0 .. 1.
void ComputeSpectrum(const float* samples, FftWindow window, float* bands, int count);

// The last kSpectrumWindow frames of a stereo output, written by the mixer thread and read by the
// main thread.
class OutputCapture
{
public:
    static constexpr int kChannels = 2;

    // Interleaved signed 16-bit frames.
    void Write(const int16_t* frames, int frameCount);
    // One channel's samples, oldest first, as -1 .. 1.
    void Latest(int channel, float* samples) const;
    void Clear();

private:
    void Store(const int16_t* frames, int frameCount);

    mutable std::mutex lock_;
    std::array<float, kSpectrumWindow * kChannels> ring_{};
    int next_ = 0; // the oldest frame, overwritten next
    // How many of the last frames written were silent, up to a window: a ring of nothing but
    // silence need not take more of it (the mixer delivers silence all the time nothing plays).
    int silentFrames_ = kSpectrumWindow;
};

} // namespace Platform
