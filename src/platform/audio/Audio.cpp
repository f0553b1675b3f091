// The playback system over SDL2_mixer. Channels are chosen here rather than by the mixer so that
// each playback gets a position counter (a mixer effect) before its first sample is mixed.
#include "platform/audio/Audio.h"

#include "platform/system/System.h"
#include "platform/window/Window.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform
{

namespace
{

// Opens SDL audio, loads sound files into mixer chunks and plays them on an array of slots, one
// per mixer channel. PlaySound stores the sound in a free slot, raises the slot's generation and
// hands out index and generation as the AudioChannel, whose operations find the slot again through
// Live. The mixer thread adds to the slots' byte counters and fills the output capture, from which
// GetSpectrum computes its bands. Init has to succeed before sounds can be loaded or played, and
// Close frees the slots only once the device is closed.
constexpr int kMixChunkFrames = 1024;
// The dummy driver plays to no one and wakes its thread once a chunk: larger chunks let a headless
// game sleep (11 wake-ups a second instead of 43); positions and ends then move in 93 ms steps.
constexpr int kSilentMixChunkFrames = 4096;

uint32_t BytesToMilliseconds(uint64_t bytes)
{
    // Whole frames first, then 64-bit milliseconds rounded down: 4096 bytes are 1024 frames,
    // 1024000 / 44100 = 23 ms.
    return static_cast<uint32_t>(bytes / kAudioBytesPerFrame * 1000 / kAudioFrequency);
}

void ChooseDriver(const AudioOutput& output)
{
    if (!output.driver.empty())
    {
        // Override priority, so an explicitly chosen driver beats SDL_AUDIODRIVER in the
        // environment.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, output.driver.c_str(), SDL_HINT_OVERRIDE);
    }
    else
    {
        // Drops an override left by an earlier Init, so that the environment counts again.
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (IsHeadless())
        {
            // A normal-priority hint: SDL_AUDIODRIVER in the environment still wins.
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        }
    }
    if (!output.diskFile.empty())
    {
        // SDL's disk driver takes its file name from this environment variable; the 1 replaces a
        // value already there.
        SDL_setenv("SDL_DISKAUDIOFILE", ToOsPath(output.diskFile).c_str(), 1);
    }
}

} // namespace

const char* AudioErrorString(int result)
{
    switch (result)
    {
    case AUDIO_OK:
        return "No errors.";
    case AUDIO_ERR_FILE_NOTFOUND:
        return "File not found.";
    case AUDIO_ERR_FILE_BAD:
        return "The file could not be read.";
    case AUDIO_ERR_FORMAT:
        return "The file is not in an audio format that can be decoded.";
    case AUDIO_ERR_INVALID_HANDLE:
        return "The sound or channel handle is no longer valid (released, stopped or finished).";
    case AUDIO_ERR_INVALID_PARAM:
        return "A parameter is out of range or missing.";
    case AUDIO_ERR_UNINITIALIZED:
        return "The sound system is not open (no audio device, or not initialised yet).";
    case AUDIO_ERR_INITIALIZED:
        return "The sound system is already open.";
    case AUDIO_ERR_OUTPUT_INIT:
        return "No audio output device could be opened.";
    case AUDIO_ERR_CHANNEL_ALLOC:
        return "Every channel is busy; there is none free to play on.";
    case AUDIO_ERR_MEMORY:
        return "Not enough memory for the sound.";
    default:
        return "Unknown error.";
    }
}

// ---------------------------------------------------------------------------------------------
// Sounds
// ---------------------------------------------------------------------------------------------

AudioSound::~AudioSound()
{
    Release();
}

AudioResult AudioSound::GetLength(uint32_t& milliseconds) const
{
    milliseconds = 0;
    if (!chunk_)
    {
        return AUDIO_ERR_INVALID_HANDLE;
    }
    // The mixer converted the samples to the output format on loading, so the chunk's byte count
    // can be read with the output's frame size and rate.
    milliseconds = BytesToMilliseconds(chunk_->alen);
    return AUDIO_OK;
}

AudioResult AudioSound::Release()
{
    if (!chunk_)
    {
        return AUDIO_ERR_INVALID_HANDLE;
    }
    // The pointer is cleared as the chunk is handed over, so a second Release, or the destructor
    // after a Release, finds null and frees nothing twice.
    Mix_FreeChunk(std::exchange(chunk_, nullptr)); // halts the channels that play it
    return AUDIO_OK;
}

// ---------------------------------------------------------------------------------------------
// The system
// ---------------------------------------------------------------------------------------------

// One mixer channel. Written by the main thread only, except the counter (the mixer thread).
struct AudioSystem::Slot
{
    // Raised at each start on this channel; while the device stays open, a handle to an earlier
    // playback here therefore no longer matches.
    uint32_t generation = 0;
    SoundRef sound; // kept alive while it plays here
    // Atomic because the mixer thread adds to it while GetPosition reads it. The mixer holds its
    // address, so the slot must stay in place while the effect is registered.
    std::atomic<uint64_t> bytesMixed{0};
};

struct AudioSystem::State
{
    bool open = false;
    AudioOutput output;
    std::unique_ptr<Slot[]> slots;
    int slotCount = 0;
    // In percent and independent of the device, so a level set while closed is applied by the next
    // Init.
    int masterVolume = 100;
    OutputCapture capture;
    // Guards source alone; the capture has its own lock.
    std::mutex sourceLock;
    SpectrumSource source;
};

namespace
{

// Runs on the mixer thread for each block mixed on the channel and leaves the samples unchanged. A
// full block of 1024 stereo frames adds 4096 bytes.
void CountMixedBytes(int, void*, int length, void* slot)
{
    static_cast<std::atomic<uint64_t>*>(slot)->fetch_add(static_cast<uint64_t>(length));
}

void CaptureOutput(void* capture, Uint8* stream, int length)
{
    // The cast and the division hold because Init opens the device as 16-bit stereo and permits no
    // other format.
    static_cast<OutputCapture*>(capture)->Write(reinterpret_cast<const int16_t*>(stream),
                                                length / kAudioBytesPerFrame);
}

} // namespace

AudioSystem& AudioSystem::Shared()
{
    static AudioSystem* const shared = new AudioSystem();
    return *shared;
}

AudioSystem::AudioSystem() : state_(std::make_unique<State>()) {}

// Defined here because destroying the unique_ptr needs State and Slot to be complete types.
AudioSystem::~AudioSystem() = default;

AudioResult AudioSystem::Init(int channels)
{
    if (state_->open)
    {
        return AUDIO_ERR_INITIALIZED;
    }
    if (channels < 1)
    {
        return AUDIO_ERR_INVALID_PARAM;
    }
    // Has to come before SDL_InitSubSystem, which reads the driver hint.
    ChooseDriver(state_->output);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        return AUDIO_ERR_OUTPUT_INIT;
    }
    Mix_Init(MIX_INIT_OGG);
    // No format change allowed: SDL converts, and the capture always sees 16-bit stereo.
    const char* driver = SDL_GetCurrentAudioDriver();
    // Asks for the driver actually opened, so a dummy driver picked through the environment gets
    // the large chunks too. The null test comes first because a string_view cannot be built from
    // null.
    const bool silent = driver && std::string_view(driver) == "dummy";
    if (Mix_OpenAudioDevice(kAudioFrequency, AUDIO_S16SYS, kAudioOutputChannels,
                            silent ? kSilentMixChunkFrames : kMixChunkFrames, nullptr, 0) != 0)
    {
        // Undoes the SDL_InitSubSystem above, so a failed Init leaves nothing open and can be
        // tried again.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return AUDIO_ERR_OUTPUT_INIT;
    }
    state_->slots = std::make_unique<Slot[]>(channels);
    state_->slotCount = Mix_AllocateChannels(channels);
    // Emptied before the hook is installed, so the spectrum does not start with samples from an
    // earlier opening.
    state_->capture.Clear();
    Mix_SetPostMix(CaptureOutput, &state_->capture);
    // Percent to the mixer's 0 to 128 scale, rounded down: 50 becomes 64.
    Mix_MasterVolume(state_->masterVolume * MIX_MAX_VOLUME / 100);
    state_->open = true;
    return AUDIO_OK;
}

void AudioSystem::SetMasterVolume(int percent)
{
    state_->masterVolume = std::clamp(percent, 0, 100);
    if (state_->open)
    {
        Mix_MasterVolume(state_->masterVolume * MIX_MAX_VOLUME / 100);
    }
}

int AudioSystem::GetMasterVolume() const
{
    if (!state_->open)
    {
        return state_->masterVolume;
    }
    // -1 asks for the volume without changing it. Adding half the scale rounds to the nearest
    // percent: 33 is set as 42, and (4200 + 64) / 128 gives 33 again, where plain division would
    // give 32.
    return (Mix_MasterVolume(-1) * 100 + MIX_MAX_VOLUME / 2) / MIX_MAX_VOLUME;
}

void AudioSystem::Close()
{
    if (!state_->open)
    {
        return;
    }
    // The order matters: the capture hook and the channels stop first, then the device closes, and
    // only then are the slots freed, since the mixer thread writes into their counters until that
    // point.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state_->slots.reset();
    state_->slotCount = 0;
    state_->open = false;
}

bool AudioSystem::IsOpen() const
{
    return state_->open;
}

void AudioSystem::SetOutput(const AudioOutput& output)
{
    state_->output = output;
}

std::string AudioSystem::GetDriverName() const
{
    const char* name = state_->open ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "";
}

int AudioSystem::GetChannelCount() const
{
    return state_->slotCount;
}

int AudioSystem::GetPlayingCount() const
{
    int playing = 0;
    for (int i = 0; state_->open && i < state_->slotCount; ++i)
    {
        if (state_->slots[i].sound && Mix_Playing(i) != 0)
        {
            ++playing;
        }
    }
    return playing;
}

AudioResult AudioSystem::CreateSound(const std::string& path, SoundRef& sound)
{
    // Cleared first, so the caller holds no sound after any failure.
    sound.reset();
    if (!state_->open)
    {
        return AUDIO_ERR_UNINITIALIZED;
    }
    const std::string osPath = ToOsPath(path);
    std::error_code error;
    // The error_code overload reports failure as false instead of throwing; a directory or an
    // unreadable path thus also counts as not found.
    if (!std::filesystem::is_regular_file(osPath, error))
    {
        return AUDIO_ERR_FILE_NOTFOUND;
    }
    SDL_RWops* file = SDL_RWFromFile(osPath.c_str(), "rb");
    if (!file)
    {
        return AUDIO_ERR_FILE_BAD;
    }
    // The 1 makes the mixer close the file, whether or not decoding succeeds. The device must be
    // open here because the samples are converted to its format.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(file, 1);
    if (!chunk)
    {
        return AUDIO_ERR_FORMAT;
    }
    // Not make_shared, which cannot reach the private constructor.
    sound.reset(new AudioSound(chunk));
    return AUDIO_OK;
}

AudioResult AudioSystem::PlaySound(const SoundRef& sound, AudioChannel& channel)
{
    if (!state_->open)
    {
        return AUDIO_ERR_UNINITIALIZED;
    }
    if (!sound)
    {
        return AUDIO_ERR_INVALID_PARAM;
    }
    if (!sound->chunk_)
    {
        return AUDIO_ERR_INVALID_HANDLE;
    }
    ReleaseFinished();
    const int index = FreeChannel();
    if (index < 0)
    {
        return AUDIO_ERR_CHANNEL_ALLOC;
    }
    Slot& slot = state_->slots[index];
    // From here on, handles to the previous playback on this channel are dead, even if the start
    // below fails.
    ++slot.generation;
    slot.sound = sound;
    slot.bytesMixed = 0;
    // Clears any effect still registered, so that each block is counted once.
    Mix_UnregisterAllEffects(index);
    Mix_RegisterEffect(index, CountMixedBytes, nullptr, &slot.bytesMixed);
    // Plays once, without repeats. The channel was named, so any other result means failure; the
    // slot then lets go of the sound and the caller's handle stays as it was.
    if (Mix_PlayChannel(index, sound->chunk_, 0) != index)
    {
        slot.sound.reset();
        return AUDIO_ERR_MEMORY;
    }
    channel = AudioChannel(index, slot.generation);
    return AUDIO_OK;
}

AudioResult AudioSystem::Update()
{
    if (!state_->open)
    {
        return AUDIO_ERR_UNINITIALIZED;
    }
    // A finished sound stays referenced by its slot until this or the next PlaySound runs, so
    // without regular calls its memory can linger.
    ReleaseFinished();
    return AUDIO_OK;
}

AudioResult AudioSystem::GetSpectrum(float* values, int count, int channelOffset, FftWindow window)
{
    if (!values || count < 1 || count > kSpectrumBands || channelOffset < 0 ||
        channelOffset >= kAudioOutputChannels || window < FFT_WINDOW_RECT || window >= FFT_WINDOW_COUNT)
    {
        return AUDIO_ERR_INVALID_PARAM;
    }
    {
        std::lock_guard<std::mutex> hold(state_->sourceLock);
        // Tested before the open check, so a source works without a device. It runs with
        // sourceLock held and must not call GetSpectrum or SetSpectrumSource itself.
        if (state_->source)
        {
            state_->source(values, count);
            return AUDIO_OK;
        }
    }
    if (!state_->open)
    {
        return AUDIO_ERR_UNINITIALIZED;
    }
    std::vector<float> samples(kSpectrumWindow);
    // Copies the window out under the capture's lock; the transform then runs without holding up
    // the mixer thread.
    state_->capture.Latest(channelOffset, samples.data());
    ComputeSpectrum(samples.data(), window, values, count);
    return AUDIO_OK;
}

void AudioSystem::SetSpectrumSource(SpectrumSource source)
{
    std::lock_guard<std::mutex> hold(state_->sourceLock);
    state_->source = std::move(source);
}

// Finds the slot behind a handle, or null when its playback is over. The range test rejects null
// handles (index -1) and indexes beyond the current channel count; Mix_Playing catches a sound
// that has ended but is not yet released.
AudioSystem::Slot* AudioSystem::Live(const AudioChannel& channel) const
{
    if (!state_->open || channel.index_ < 0 || channel.index_ >= state_->slotCount)
    {
        return nullptr;
    }
    Slot& slot = state_->slots[channel.index_];
    if (slot.generation != channel.generation_ || !slot.sound || Mix_Playing(channel.index_) == 0)
    {
        return nullptr;
    }
    return &slot;
}

void AudioSystem::ReleaseFinished()
{
    for (int i = 0; i < state_->slotCount; ++i)
    {
        if (state_->slots[i].sound && Mix_Playing(i) == 0)
        {
            // May drop the last reference, which frees the samples. Paused channels count as
            // playing and keep theirs.
            state_->slots[i].sound.reset();
        }
    }
}

int AudioSystem::FreeChannel() const
{
    for (int i = 0; i < state_->slotCount; ++i)
    {
        if (Mix_Playing(i) == 0)
        {
            return i;
        }
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Channels
// ---------------------------------------------------------------------------------------------

AudioResult AudioChannel::IsPlaying(bool& playing) const
{
    playing = AudioSystem::Shared().Live(*this) != nullptr;
    return playing ? AUDIO_OK : AUDIO_ERR_INVALID_HANDLE;
}

AudioResult AudioChannel::Stop() const
{
    if (!AudioSystem::Shared().Live(*this))
    {
        return AUDIO_ERR_INVALID_HANDLE;
    }
    // The slot keeps its sound until the next ReleaseFinished, but Live already rejects the
    // handle.
    Mix_HaltChannel(index_);
    return AUDIO_OK;
}

AudioResult AudioChannel::SetPaused(bool paused) const
{
    if (!AudioSystem::Shared().Live(*this))
    {
        return AUDIO_ERR_INVALID_HANDLE;
    }
    paused ? Mix_Pause(index_) : Mix_Resume(index_);
    return AUDIO_OK;
}

AudioResult AudioChannel::GetPaused(bool& paused) const
{
    paused = false;
    if (!AudioSystem::Shared().Live(*this))
    {
        return AUDIO_ERR_INVALID_HANDLE;
    }
    paused = Mix_Paused(index_) != 0;
    return AUDIO_OK;
}

AudioResult AudioChannel::GetPosition(uint32_t& milliseconds) const
{
    milliseconds = 0;
    const AudioSystem::Slot* slot = AudioSystem::Shared().Live(*this);
    if (!slot)
    {
        return AUDIO_ERR_INVALID_HANDLE;
    }
    // Counts samples mixed, not heard, so it moves in steps of a mixer block: about 23 ms, or 93
    // ms on the dummy driver.
    milliseconds = BytesToMilliseconds(slot->bytesMixed.load());
    return AUDIO_OK;
}

AudioResult AudioChannel::GetCurrentSound(SoundRef& sound) const
{
    sound.reset();
    const AudioSystem::Slot* slot = AudioSystem::Shared().Live(*this);
    if (!slot)
    {
        return AUDIO_ERR_INVALID_HANDLE;
    }
    // A shared reference: the caller's copy keeps the sound alive after the playback ends.
    sound = slot->sound;
    return AUDIO_OK;
}

} // namespace Platform
