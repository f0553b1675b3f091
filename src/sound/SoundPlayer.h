// SoundPlayer: one sound file played on the shared playback system, with spectrum bars that jump
// to each new peak and fall back by a decay per read.
#pragma once

#include "platform/audio/Audio.h"

#include <array>
#include <cstdint>
#include <string>

namespace Tarn
{

class SoundPlayer
{
public:
    static constexpr int32_t kBarCount = 512;
    static constexpr int32_t kSystemChannels = 32;

    // The first player opens the shared playback system; without an audio device every later
    // operation reports its error and nothing is heard.
    SoundPlayer();

    // False after one error line when the file cannot be loaded; a sound loaded before stays.
    bool Load(const std::string& path);
    void Release();
    // Starts the sound on a free channel; false without a sound, or while the last start still plays.
    bool Play();
    void Stop();
    void SetPaused(bool paused);
    uint32_t GetPosition() const;
    bool IsPlaying() const;
    // Milliseconds of the playing sound, else of the loaded one; 0 when neither is known.
    uint32_t GetLength() const;
    // The bar of a spectrum band (index 0 .. 511); 0 while the channel does not play.
    int32_t GetBarHeight(int32_t index, int32_t decay);

    bool IsLoaded() const { return loaded_; }

    static void UpdateSystem();
    // The sounds playing now on the shared playback system, by any player (paused ones too).
    static int PlayingCount();
    static float Log10(float value);
    // The height a spectrum value gives a bar: 0 up to 0.0001, 182 at full scale.
    static int32_t HeightOf(float value);

private:
    Platform::AudioChannel channel_;
    Platform::SoundRef sound_;
    std::array<int32_t, kBarCount> bars_;
    bool loaded_ = false;
};

} // namespace Tarn
