// The sound controller's rules: what each play call does with the settings off,
// which sounds restart and which do not, the variations' turns and the music.
#include <gtest/gtest.h>

#include "tests/game/core/GameFixture.h"

using SoundControllerTest = GameFixture;

// Checks what the controller builds at the start: one child of the camera per source, told apart
// by name, and the settings of a sample from each kind.
TEST_F(SoundControllerTest, SourcesAreBuiltUnderTheMainCamera) {
    dl::SceneObject* camera = world->FindWithTag("MainCamera");
    int audio = 0, music = 0;
    for (dl::SceneObject* child : camera->Children()) {
        (child->Name() == "music" ? music : audio) += 1;
        // A zero offset puts every source exactly at the camera.
        EXPECT_EQ(child->transform.LocalPosition(), dl::Vec3{});
    }
    EXPECT_EQ(music, 2);
    // Five single sources (crash, explosion, coin, box shatter, skid), one for each of three
    // engine loops, three cone hits and two more.
    EXPECT_EQ(audio, 5 + 3 + 3 + 2);
    struct Case {
        const char* what;
        const dl::AudioVoice& v;
        bool loop;
        // A blend of 1 is fully positional and 0 is plain stereo, which is why only the music has
        // 0. The cone's 0.5 is its volume as built; playing it raises that to 1.
        float volume, blend;
        const char* group;
    } cases[] = {
        {"crash", sound->crashSource->Voice(), false, 1, 1, "sfx"},
        {"skid", sound->skidSource->Voice(), true, 1, 1, "sfx"},
        {"idle", sound->engineIdleSource[0]->Voice(), true, 1, 1, "sfx"},
        {"cone", sound->carhitConeSource[2]->Voice(), false, 0.5f, 1, "sfx"},
        {"music", sound->musicSource[1]->Voice(), true, 1, 0, "music"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.v.Loop(), c.loop);
        EXPECT_FLOAT_EQ(c.v.Volume(), c.volume);
        EXPECT_FLOAT_EQ(c.v.SpatialBlend(), c.blend);
        EXPECT_EQ(c.v.Priority(), 255);
        EXPECT_FLOAT_EQ(c.v.MaxDistance(), 4000);
        ASSERT_TRUE(c.v.Group());
        EXPECT_EQ(c.v.Group()->Name(), c.group);
    }
    EXPECT_TRUE(Playing(sound->musicSource[0])) << "started in the main menu";
}

TEST_F(SoundControllerTest, SoundOffBlocksPlaysButNotStops) {
    // Started directly on the sources, past the controller, so that something is running when the
    // setting goes off.
    sound->skidSource->Play();
    sound->engineSource[0]->Play();
    LocalDataManager::Instance().SetSoundOn(false);
    sound->PlayCrashSound();
    sound->PlayExplosionSound();
    sound->PlayCoinSound();
    sound->PlayBoxShatterSound();
    sound->PlayEngineIdleSound(0);
    sound->PlayEngineLowGasSound(0);
    sound->PlayCarhitConeSound();
    sound->PlayCarhitSound();
    EXPECT_FALSE(Playing(sound->crashSource));
    EXPECT_FALSE(Playing(sound->explodeSource));
    EXPECT_FALSE(Playing(sound->coinSource));
    EXPECT_FALSE(Playing(sound->boxShatterSource));
    EXPECT_FALSE(Playing(sound->engineIdleSource[0]));
    EXPECT_FALSE(Playing(sound->engineLowGasSource[0]));
    EXPECT_FALSE(Playing(sound->carhitConeSource[0]));
    // A blocked hit does not use up a turn, so the index stays at 0.
    EXPECT_EQ(sound->carHitConeIndex, 0);
    EXPECT_TRUE(Playing(sound->engineSource[0])) << "a blocked play changes nothing";
    // Stops ignore the setting, otherwise a loop that was running when sound went off could not be
    // ended.
    sound->StopSkidSound();
    sound->StopEngineSound(0);
    EXPECT_FALSE(Playing(sound->skidSource));
    EXPECT_FALSE(Playing(sound->engineSource[0]));
}

TEST_F(SoundControllerTest, ConeHitsTakeTurnsAtFullVolume) {
    std::vector<int> order;
    for (int i = 0; i < 4; ++i) {
        // Read before the call, because playing moves the index on. After source 2 it wraps, so
        // the fourth hit uses source 0 again.
        int index = sound->carHitConeIndex;
        sound->PlayCarhitConeSound();
        EXPECT_TRUE(Playing(sound->carhitConeSource[index]));
        EXPECT_FLOAT_EQ(sound->carhitConeSource[index]->Voice().Volume(), 1.0f);
        order.push_back(index);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(SoundControllerTest, CoinDoesNotRestartButExplosionDoes) {
    sound->PlayCoinSound();
    sound->PlayExplosionSound();
    // Lets both sounds run a little, so that a restart can be seen as a playback time that jumps
    // back.
    Step(6);
    const double coinTime = sound->coinSource->Voice().Time();
    const double blastTime = sound->explodeSource->Voice().Time();
    // At time 0 a restarted coin would look just like one left running, and the comparison below
    // would prove nothing.
    ASSERT_GT(coinTime, 0);
    sound->PlayCoinSound();
    sound->PlayExplosionSound();
    EXPECT_DOUBLE_EQ(sound->coinSource->Voice().Time(), coinTime);
    EXPECT_LT(sound->explodeSource->Voice().Time(), blastTime);
}

TEST_F(SoundControllerTest, EngineLoopsReplaceEachOtherWithTheirTuning) {
    sound->PlayEngineIdleSound(0);
    EXPECT_FLOAT_EQ(sound->engineIdleSource[0]->Voice().Volume(), 0.7f);
    // Starting one engine loop stops the one before it, and volume and pitch are set on each play,
    // in place of the values the sources were built with.
    sound->PlayEngineSound(0);
    EXPECT_FALSE(Playing(sound->engineIdleSource[0]));
    EXPECT_FLOAT_EQ(sound->engineSource[0]->Voice().Volume(), 0.2f);
    EXPECT_FLOAT_EQ(sound->engineSource[0]->Voice().Pitch(), 1.4f);
    sound->PlayEngineLowGasSound(0);
    EXPECT_FALSE(Playing(sound->engineSource[0]));
    EXPECT_FLOAT_EQ(sound->engineLowGasSource[0]->Voice().Volume(), 0.15f);
    EXPECT_FLOAT_EQ(sound->engineLowGasSource[0]->Voice().Pitch(), 1.1f);
    sound->PlaySkidSound();
    EXPECT_FLOAT_EQ(sound->skidSource->Voice().Volume(), 0.6f);
    // Slots beyond the clips are ignored.
    sound->PlayEngineSound(1);
    // There is one low gas source, so slot 3 does not exist and the running loop in slot 0 must
    // not be touched.
    sound->StopEngineLowGasSound(3);
    EXPECT_TRUE(Playing(sound->engineLowGasSource[0]));
}

TEST_F(SoundControllerTest, MusicRules) {
    ASSERT_TRUE(Playing(sound->musicSource[0]));
    // Moves the menu music off its start, so that an unchanged time shows that PlayMusic left it
    // running.
    Step(10);
    const double t = sound->musicSource[0]->Voice().Time();
    sound->PlayMusic();
    EXPECT_DOUBLE_EQ(sound->musicSource[0]->Voice().Time(), t) << "the menu music is not restarted";
    sound->PlayWinMusic();
    // Source 1 is built as a loop, and PlayWinMusic switches that off so that it plays once.
    EXPECT_FALSE(sound->musicSource[1]->Voice().Loop());
    sound->StopMusic();
    EXPECT_FALSE(Playing(sound->musicSource[0]));
    EXPECT_TRUE(Playing(sound->musicSource[1])) << "StopMusic leaves the win music";
    LocalDataManager::Instance().SetMusicOn(false);
    // The menu music was stopped above, so with the setting off this call must not start it again.
    sound->PlayMusic();
    EXPECT_FALSE(Playing(sound->musicSource[0]));
}

TEST_F(SoundControllerTest, MissingClipsLeaveSourcesAbsent) {
    dl::SceneObject* o = world->CreateObject("bare");
    // A second controller with no clips but one piece of music, next to the fixture's complete
    // one.
    auto* bare = o->AddComponent<SoundController>();
    bare->musicSFX = {"music_menu"};
    // The sources are built during this frame, so the checks for absent ones have to come after
    // it.
    Step();
    EXPECT_FALSE(bare->crashSource);
    EXPECT_TRUE(bare->engineIdleSource.empty());
    // These calls find a null source or an empty list and must simply return; IsPlayingSkid
    // likewise answers false without a source.
    bare->PlayCrashSound();
    bare->PlayEngineIdleSound(0);
    bare->StopSkidSound();
    EXPECT_FALSE(bare->IsPlayingSkid());
    bare->PlayWinMusic();  // one music clip: no win music
    EXPECT_EQ(bare->musicSource.size(), 1u);
}
