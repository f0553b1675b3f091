// Small helpers of the sound tests: generated WAV files in a scratch folder, the output opened on
// SDL's dummy driver, and waiting on the mixer thread with a bound.
#pragma once

#include "platform/audio/Audio.h"
#include "platform/system/System.h"
#include "support/TempPath.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace SoundTest
{

constexpr int kRate = Platform::kAudioFrequency;

// The frequency whose sine lands exactly on a spectrum band.
inline double BandFrequency(int band)
{
    return static_cast<double>(band) * kRate / Platform::kSpectrumWindow;
}

// This test process's scratch folder, removed when the process ends.
inline const std::filesystem::path& ScratchFolder()
{
    struct Folder
    {
        std::filesystem::path path = TarnTest::TempPath("tarn_sound_tests");
        Folder() { std::filesystem::create_directories(path); }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

// A 16-bit stereo PCM WAV of a sine (frequency 0: silence) at the output rate.
inline std::string WriteWav(const std::string& name, int milliseconds, double frequency, double amplitude)
{
    const std::filesystem::path& folder = ScratchFolder();
    const std::filesystem::path path = folder / name;
    const uint32_t frames = static_cast<uint32_t>(static_cast<uint64_t>(kRate) * milliseconds / 1000);
    std::vector<int16_t> samples(frames * 2);
    for (uint32_t i = 0; i < frames; ++i)
    {
        const double value = amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / kRate);
        samples[2 * i] = samples[2 * i + 1] = static_cast<int16_t>(std::lround(value * 32767.0));
    }
    const auto put32 = [](std::ofstream& out, uint32_t v)
    { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [](std::ofstream& out, uint16_t v)
    { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t dataBytes = frames * 4;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 2);
    put32(out, kRate);
    put32(out, kRate * 4);
    put16(out, 4);
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
    return path.string();
}

// Opens the shared system on the dummy driver unless it already runs there.
inline bool OpenDummyOutput()
{
    Platform::AudioSystem& system = Platform::AudioSystem::Shared();
    if (system.IsOpen() && system.GetDriverName() == "dummy")
    {
        return true;
    }
    system.Close();
    system.SetOutput({"dummy", ""});
    return system.Init(32) == Platform::AUDIO_OK;
}

// The mixer runs on its own thread in real time: wait (polling, at most 10 s) for a condition
// it brings about. Returns whether it came.
inline bool WaitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 2000; ++i)
    {
        if (condition())
        {
            return true;
        }
        Platform::SleepMilliseconds(5);
    }
    return condition();
}

// Restores the measured spectrum when a test ends.
struct SpectrumSourceScope
{
    explicit SpectrumSourceScope(Platform::AudioSystem::SpectrumSource source)
    {
        Platform::AudioSystem::Shared().SetSpectrumSource(std::move(source));
    }
    ~SpectrumSourceScope() { Platform::AudioSystem::Shared().SetSpectrumSource(nullptr); }
    SpectrumSourceScope(const SpectrumSourceScope&) = delete;
    SpectrumSourceScope& operator=(const SpectrumSourceScope&) = delete;
};

} // namespace SoundTest
