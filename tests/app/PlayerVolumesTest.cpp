// The player's volumes scale the two output groups the game's sounds go through.
#include <gtest/gtest.h>

#include "app/PlayerVolumes.h"
#include "game/core/GameData.h"

TEST(PlayerVolumes, MasterScalesMusicAndEffectsOnTheGroupsTheGameUses) {
    auto audio = dl::AudioSystem::Create(dl::AudioSystem::Mode::Headless);
    struct Case {
        float master, music, effects;
        float musicGain, effectsGain;
    } cases[] = {{1, 1, 1, 1, 1}, {0.5f, 1, 0.5f, 0.5f, 0.25f}, {0, 1, 1, 0, 0}, {1, 0, 0.8f, 0, 0.8f}};
    for (const Case& c : cases) {
        dl::PlayerSettings s;
        s.masterVolume = c.master;
        s.musicVolume = c.music;
        s.effectsVolume = c.effects;
        ApplyPlayerVolumes(*audio, s);
        EXPECT_FLOAT_EQ(audio->Group(kMusicGroup)->Gain(), c.musicGain);
        EXPECT_FLOAT_EQ(audio->Group(kEffectsGroup)->Gain(), c.effectsGain);
    }
    // The groups are the ones GameData routes to unless a scene says otherwise.
    GameData defaults;
    EXPECT_EQ(defaults.musicMixer, kMusicGroup);
    EXPECT_EQ(defaults.sfxMixer, kEffectsGroup);
}
