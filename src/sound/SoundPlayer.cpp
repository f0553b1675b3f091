// Sound playback and the spectrum bars over the platform's playback system.
#include "sound/SoundPlayer.h"

#include "core/Log.h"

#include <cmath>
#include <vector>

namespace Tarn
{

namespace
{

// Created by the first player; lives (open or not) until the process ends.
Platform::AudioSystem* g_system = nullptr;

void LogAudioError(Platform::AudioResult result)
{
    // The text goes in as an argument, so a percent sign in it is not read as a format.
    LogError("%s", Platform::AudioErrorString(result));
}

} // namespace

SoundPlayer::SoundPlayer()
{
    bars_.fill(100);
    // Only the first player runs Init; later ones share the system it stored.
    if (!g_system)
    {
        g_system = &Platform::AudioSystem::Shared();
        g_system->Init(kSystemChannels); // a missing device shows in each later operation's result
    }
}

// On failure the earlier sound and loaded_ stay as they were.
bool SoundPlayer::Load(const std::string& path)
{
    Platform::SoundRef sound;
    const Platform::AudioResult result = g_system->CreateSound(path, sound);
    if (result != Platform::AUDIO_OK)
    {
        LogAudioError(result);
        return false;
    }
    sound_ = std::move(sound);
    loaded_ = true;
    return true;
}

void SoundPlayer::Release()
{
    if (sound_)
    {
        const Platform::AudioResult result = sound_->Release();
        if (result != Platform::AUDIO_OK)
        {
            LogAudioError(result);
        }
    }
    // The reference is dropped even when the release failed, so Play refuses until the next Load.
    sound_.reset();
    loaded_ = false;
}

bool SoundPlayer::Play()
{
    if (!loaded_ || IsPlaying())
    {
        return false;
    }
    const Platform::AudioResult result = g_system->PlaySound(sound_, channel_);
    if (result != Platform::AUDIO_OK)
    {
        LogAudioError(result);
        return false;
    }
    return true;
}

void SoundPlayer::Stop()
{
    channel_.Stop();
    g_system->Update();
}

void SoundPlayer::SetPaused(bool paused)
{
    channel_.SetPaused(paused);
}

uint32_t SoundPlayer::GetPosition() const
{
    uint32_t milliseconds = 0;
    channel_.GetPosition(milliseconds);
    return milliseconds;
}

bool SoundPlayer::IsPlaying() const
{
    bool playing = false;
    channel_.IsPlaying(playing);
    return playing;
}

// The channel's current sound comes first, so after a Load during playback this can still be the
// older sound's length; 0 when there is neither.
uint32_t SoundPlayer::GetLength() const
{
    Platform::SoundRef sound;
    channel_.GetCurrentSound(sound);
    if (!sound)
    {
        sound = sound_;
    }
    uint32_t milliseconds = 0;
    if (sound)
    {
        sound->GetLength(milliseconds);
    }
    return milliseconds;
}

// Each call moves the bar one step, so the fall speed depends on how often the caller asks. While
// nothing plays the result is 0 and the stored bar keeps its value.
int32_t SoundPlayer::GetBarHeight(int32_t index, int32_t decay)
{
    if (index < 0 || index >= kBarCount || !IsPlaying())
    {
        return 0;
    }
    std::vector<float> spectrum(kBarCount, 0.0f);
    g_system->GetSpectrum(spectrum.data(), kBarCount, 0, Platform::FFT_WINDOW_RECT);
    const int32_t height = HeightOf(spectrum[index] > 0.0f ? spectrum[index] : 0.0f);
    int32_t& bar = bars_[index];
    // A bar jumps up to a louder level at once but sinks by decay: from 100 with a height of 40
    // and a decay of 3 it gives 97, then 94.
    if (bar < height)
    {
        bar = height;
    }
    else
    {
        bar -= decay;
    }
    return bar;
}

void SoundPlayer::UpdateSystem()
{
    // Does nothing until a first player exists.
    if (g_system)
    {
        g_system->Update();
    }
}

int SoundPlayer::PlayingCount()
{
    return Platform::AudioSystem::Shared().GetPlayingCount();
}

float SoundPlayer::Log10(float value)
{
    return std::log10(value);
}

int32_t SoundPlayer::HeightOf(float value)
{
    // Written as a negation so that NaN also ends here.
    if (!(value > 0.0001f))
    {
        return 0;
    }
    float decibels = 20.0f * Log10(value);
    if (decibels < -150.0f)
    {
        decibels = -150.0f;
    }
    const float v = 1.0f - decibels / -150.0f;
    // The cast cuts toward zero. Full level 1.0 is 0 dB: v = 1, n = -299, height 182. Level 0.01
    // is -40 dB: v = 0.733, n = -219, height 102.
    const auto n = static_cast<int32_t>(v * v - 300.0f * v);
    const int32_t height = -117 - n;
    return height < 0 ? 0 : height;
}

} // namespace Tarn
