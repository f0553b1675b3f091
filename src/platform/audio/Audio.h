// Sound output: one shared playback system over the mixer, sounds decoded whole into memory,
// channels that can be asked about their playback, and a magnitude spectrum of what is played.
#pragma once

#include "platform/audio/FrequencyBands.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct Mix_Chunk;

namespace Platform
{

// Results of the audio operations; AudioErrorString gives each one's English text.
enum AudioResult : int
{
    AUDIO_OK = 0,
    AUDIO_ERR_FILE_NOTFOUND,
    AUDIO_ERR_FILE_BAD,
    AUDIO_ERR_FORMAT,
    AUDIO_ERR_INVALID_HANDLE,
    AUDIO_ERR_INVALID_PARAM,
    AUDIO_ERR_UNINITIALIZED,
    AUDIO_ERR_INITIALIZED,
    AUDIO_ERR_OUTPUT_INIT,
    AUDIO_ERR_CHANNEL_ALLOC,
    AUDIO_ERR_MEMORY,
};

// "No errors." for AUDIO_OK, "Unknown error." for a number that is not a result.
const char* AudioErrorString(int result);

// A sound decoded into the output format. Shared: a channel keeps the sound it plays alive, so
// the samples are freed when the last holder lets go, or at once by Release.
class AudioSound
{
public:
    ~AudioSound();
    AudioSound(const AudioSound&) = delete;
    AudioSound& operator=(const AudioSound&) = delete;

    AudioResult GetLength(uint32_t& milliseconds) const;
    // Frees the samples now; channels playing them stop and every holder's handle goes dead.
    AudioResult Release();

private:
    friend class AudioSystem;
    explicit AudioSound(Mix_Chunk* chunk) : chunk_(chunk) {}

    Mix_Chunk* chunk_;
};

using SoundRef = std::shared_ptr<AudioSound>;

// A handle to one playback: valid from PlaySound until that playback ends (finished or stopped);
// afterwards every query reports AUDIO_ERR_INVALID_HANDLE. Null until given by PlaySound.
class AudioChannel
{
public:
    AudioChannel() = default;
    bool IsNull() const { return index_ < 0; }
    // playing is false whenever the result is not AUDIO_OK. A paused channel is playing.
    AudioResult IsPlaying(bool& playing) const;
    AudioResult Stop() const;
    AudioResult SetPaused(bool paused) const;
    AudioResult GetPaused(bool& paused) const;
    // Milliseconds of the sound played so far (0 when the result is not AUDIO_OK).
    AudioResult GetPosition(uint32_t& milliseconds) const;
    AudioResult GetCurrentSound(SoundRef& sound) const;

private:
    friend class AudioSystem;
    AudioChannel(int index, uint32_t generation) : index_(index), generation_(generation) {}

    int index_ = -1;
    uint32_t generation_ = 0;
};

// Where the output goes: an SDL audio driver by name ("dummy", "disk", "pulseaudio", ...) and, for
// the disk driver, the file that receives the raw samples. Empty driver: the environment's
// choice, or "dummy" when running headless.
struct AudioOutput
{
    std::string driver;
    std::string diskFile;
};

// The output format every sound is converted to and the spectrum is taken from.
constexpr int kAudioFrequency = 44100;
constexpr int kAudioOutputChannels = 2;
constexpr int kAudioBytesPerFrame = 4; // signed 16-bit samples, interleaved

// The process's one sound output over SDL2_mixer: channels, loaded sounds and the mixed output's spectrum.
class AudioSystem
{
public:
    // The one playback system of the process (never destroyed: the mixer thread may call into it
    // until the process ends). Closed until Init.
    static AudioSystem& Shared();

    // Opens the output device with that many channels.
    AudioResult Init(int channels);
    // Stops every channel and closes the device; loaded sounds stay usable after the next Init.
    void Close();
    bool IsOpen() const;
    // Takes effect at the next Init.
    void SetOutput(const AudioOutput& output);
    // The loudness of everything played, 0 (silent) to 100 (as recorded), kept across Init and
    // Close; values outside are brought within.
    void SetMasterVolume(int percent);
    // As set; while open, as the mixer applies it.
    int GetMasterVolume() const;
    // SDL's name of the driver in use, empty while closed.
    std::string GetDriverName() const;
    int GetChannelCount() const;
    // The channels playing a sound now (paused ones too); 0 while closed.
    int GetPlayingCount() const;

    // Loads WAV, OGG and the other formats the mixer decodes.
    AudioResult CreateSound(const std::string& path, SoundRef& sound);
    // Starts the sound on the first free channel.
    AudioResult PlaySound(const SoundRef& sound, AudioChannel& channel);
    // Lets go of the sounds of finished channels.
    AudioResult Update();
    // Bands 0 .. count - 1 (count at most kSpectrumBands) of the last kSpectrumWindow samples of
    // one output channel, each 0 to 1.
    AudioResult GetSpectrum(float* values, int count, int channelOffset, FftWindow window);

    // Tests: replaces the measured spectrum by the source's values (an empty source restores it).
    using SpectrumSource = std::function<void(float* values, int count)>;
    void SetSpectrumSource(SpectrumSource source);

    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

private:
    friend class AudioChannel;
    struct State;
    struct Slot;

    AudioSystem();
    ~AudioSystem();
    Slot* Live(const AudioChannel& channel) const;
    void ReleaseFinished();
    int FreeChannel() const;

    std::unique_ptr<State> state_;
};

} // namespace Platform
