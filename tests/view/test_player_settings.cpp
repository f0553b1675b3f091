// The player's settings as handed to the sound system: a stored volume outside its range is
// brought to the nearest end rather than forgotten.
#include "platform/audio/Audio.h"
#include "view/PlayerSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(PlayerSettings, AStoredVolumeIsClampedToZeroToAHundredAndAnythingElseGivesAHundred)
{
    struct Case
    {
        const char* stored; // null: no volume kept
        int volume;
    };
    const Case cases[] = {{"40", 40},   {"0", 0},  {"100", 100},  {"250", 100}, {"-7", 0},
                          {"101", 100}, {"-1", 0}, {"loud", 100}, {"", 100},    {nullptr, 100}};
    Platform::AudioSystem& audio = Platform::AudioSystem::Shared();
    const int before = audio.GetMasterVolume();
    for (const Case& c : cases)
    {
        Tarn::SettingsStore store("unused");
        if (c.stored)
        {
            ASSERT_TRUE(store.Set("volume", c.stored));
        }
        audio.SetMasterVolume(55);
        TarnView::ApplyPlayerSettings(store);
        EXPECT_EQ(audio.GetMasterVolume(), c.volume) << (c.stored ? c.stored : "(none)");
    }
    audio.SetMasterVolume(before);
}

} // namespace
