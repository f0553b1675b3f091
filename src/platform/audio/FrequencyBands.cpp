// Output capture and the windowed FFT behind the spectrum read-out.
#include "platform/audio/FrequencyBands.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace Platform
{

namespace
{

float WindowWeight(FftWindow window, int i)
{
    constexpr double last = kSpectrumWindow - 1;
    const double phase = 2.0 * std::numbers::pi * i / last;
    switch (window)
    {
    case FFT_WINDOW_TRIANGLE:
        return static_cast<float>(1.0 - std::abs((i - last / 2.0) / (last / 2.0)));
    case FFT_WINDOW_HAMMING:
        return static_cast<float>(0.54 - 0.46 * std::cos(phase));
    case FFT_WINDOW_HANNING:
        return static_cast<float>(0.5 - 0.5 * std::cos(phase));
    case FFT_WINDOW_BLACKMAN:
        return static_cast<float>(0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2.0 * phase));
    default:
        return 1.0f;
    }
}

struct FftConfigDeleter
{
    void operator()(kiss_fftr_state* config) const { kiss_fftr_free(config); }
};

// One configuration per thread: the transform's tables are read-only, its scratch is not.
kiss_fftr_cfg ForwardConfig()
{
    thread_local std::unique_ptr<kiss_fftr_state, FftConfigDeleter> config(
        kiss_fftr_alloc(kSpectrumWindow, 0, nullptr, nullptr));
    return config.get();
}

} // namespace

void ComputeSpectrum(const float* samples, FftWindow window, float* bands, int count)
{
    std::vector<kiss_fft_scalar> weighted(kSpectrumWindow);
    double weightSum = 0.0;
    for (int i = 0; i < kSpectrumWindow; ++i)
    {
        const float weight = WindowWeight(window, i);
        weighted[i] = samples[i] * weight;
        weightSum += weight;
    }
    std::vector<kiss_fft_cpx> spectrum(kSpectrumWindow / 2 + 1);
    kiss_fftr(ForwardConfig(), weighted.data(), spectrum.data());

    // A sine of amplitude A on a band gives |X| = A * sum(w) / 2.
    const double scale = weightSum > 0.0 ? 2.0 / weightSum : 0.0;
    for (int k = 0; k < std::min(count, kSpectrumBands); ++k)
    {
        const double magnitude = std::hypot(spectrum[k].r, spectrum[k].i) * scale;
        bands[k] = static_cast<float>(std::clamp(magnitude, 0.0, 1.0));
    }
}

void OutputCapture::Write(const int16_t* frames, int frameCount)
{
    if (frameCount <= 0)
    {
        return;
    }
    const bool silent = std::all_of(frames, frames + ptrdiff_t(frameCount) * kChannels,
                                    [](int16_t sample) { return sample == 0; });
    std::lock_guard<std::mutex> hold(lock_);
    if (silent && silentFrames_ == kSpectrumWindow)
    {
        return; // every rotation of a silent ring reads the same
    }
    silentFrames_ = silent ? std::min(kSpectrumWindow, silentFrames_ + frameCount) : 0;
    // Only the last window of a long write stays in the ring.
    const int skipped = std::max(0, frameCount - kSpectrumWindow);
    Store(frames + ptrdiff_t(skipped) * kChannels, frameCount - skipped);
}

// Frames at next_ onwards, wrapping once at most (frameCount is at most a window).
void OutputCapture::Store(const int16_t* frames, int frameCount)
{
    while (frameCount > 0)
    {
        const int run = std::min(frameCount, kSpectrumWindow - next_);
        float* to = ring_.data() + ptrdiff_t(next_) * kChannels;
        for (int i = 0; i < run * kChannels; ++i)
        {
            to[i] = frames[i] / 32768.0f;
        }
        frames += ptrdiff_t(run) * kChannels;
        frameCount -= run;
        next_ = (next_ + run) % kSpectrumWindow;
    }
}

void OutputCapture::Latest(int channel, float* samples) const
{
    std::lock_guard<std::mutex> hold(lock_);
    for (int i = 0; i < kSpectrumWindow; ++i)
    {
        samples[i] = ring_[((next_ + i) % kSpectrumWindow) * kChannels + channel];
    }
}

void OutputCapture::Clear()
{
    std::lock_guard<std::mutex> hold(lock_);
    ring_.fill(0.0f);
    next_ = 0;
    silentFrames_ = kSpectrumWindow;
}

} // namespace Platform
