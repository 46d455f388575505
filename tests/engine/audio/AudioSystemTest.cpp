// The mix the system hands to its backend (group gain, roll-off, direction from
// the listener), and how it rides out a lost device: silent meanwhile, retried
// every few seconds, and resumed where each playing source's clock has got to.
#include <gtest/gtest.h>

#include "engine/audio/AudioMix.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestSupport.h"

using audiotest::HeadlessRig;
using audiotest::Tone;

namespace {

TEST(AudioMixerGroup, GainScalesItsSourcesOnly) {
    HeadlessRig rig;
    auto sfx = rig.system->Group("sfx");
    EXPECT_EQ(rig.system->Group("sfx"), sfx);
    EXPECT_FLOAT_EQ(sfx->Gain(), 1.0f);
    auto music = rig.system->Group("music");
    EXPECT_NE(music, sfx);

    auto effect = rig.system->CreateVoice();
    auto song = rig.system->CreateVoice();
    auto plain = rig.system->CreateVoice();
    effect->SetGroup(sfx);
    song->SetGroup(music);
    for (auto* v : {&effect, &song, &plain}) {
        (*v)->SetClip(Tone(3.0));
        (*v)->SetVolume(0.5f);
        (*v)->Play();
    }
    sfx->SetGain(0.4f);
    rig.Run(1, 0.02);
    EXPECT_FLOAT_EQ(rig.backend->Sounding(effect->Id())->mix.gain, 0.2f);
    EXPECT_FLOAT_EQ(rig.backend->Sounding(song->Id())->mix.gain, 0.5f);
    EXPECT_FLOAT_EQ(rig.backend->Sounding(plain->Id())->mix.gain, 0.5f);

    music->SetGain(0.0f);  // a muted group keeps its sources running
    sfx->SetGain(-2.0f);
    rig.Run(10, 0.02);
    EXPECT_FLOAT_EQ(sfx->Gain(), 0.0f);
    EXPECT_FLOAT_EQ(rig.backend->Sounding(song->Id())->mix.gain, 0.0f);
    EXPECT_TRUE(song->IsPlaying());
    EXPECT_NEAR(song->Time(), 0.2, 1e-9);
}

TEST(AudioMix, LinearRolloffAndSpatialBlend) {
    struct Case {
        const char* what;
        float blend;
        dl::Vec3 source;
        float gain;
        dl::Vec3 relative;
    };
    // Source: volume 1, min distance 2, max distance 12; listener at the origin
    // turned 90 degrees to the right, so its forward is world +x.
    const Case cases[] = {
        {"within min distance", 1.0f, {1, 0, 0}, 1.0f, {0, 0, 1}},
        {"half way", 1.0f, {7, 0, 0}, 0.5f, {0, 0, 7}},
        {"at max distance", 1.0f, {12, 0, 0}, 0.0f, {0, 0, 12}},
        {"beyond max distance", 1.0f, {0, 0, 40}, 0.0f, {-40, 0, 0}},
        {"behind on the left", 1.0f, {-4.5f, 0, 0}, 0.75f, {0, 0, -4.5f}},
        {"2D ignores distance and direction", 0.0f, {0, 0, 40}, 1.0f, {0, 0, 0}},
        {"half blend", 0.5f, {7, 0, 0}, 0.75f, {0, 0, 3.5f}},
    };
    dl::ListenerPose listener{{0, 0, 0}, dl::Quat::Euler(0, 90, 0)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dl::AudioVoice voice(1);
        voice.SetMaxDistance(12);
        voice.SetMinDistance(2);
        voice.SetSpatialBlend(c.blend);
        voice.SetPosition(c.source);
        const dl::VoiceMix mix = dl::ComputeMix(voice, listener);
        EXPECT_NEAR(mix.gain, c.gain, 1e-5);
        EXPECT_NEAR(mix.relative.x, c.relative.x, 1e-4);
        EXPECT_NEAR(mix.relative.y, c.relative.y, 1e-4);
        EXPECT_NEAR(mix.relative.z, c.relative.z, 1e-4);
    }
}

TEST(AudioSystem, ListenerMovesTheMix) {
    HeadlessRig rig;
    auto voice = rig.system->CreateVoice();
    voice->SetClip(Tone(1.0));
    voice->SetSpatialBlend(1.0f);
    voice->SetMaxDistance(100);
    voice->SetMinDistance(0);
    voice->SetPosition({10, 0, 50});
    voice->Play();
    rig.system->SetListener({10, 0, 0}, dl::Quat::Identity());
    rig.Run(1, 0.02);
    EXPECT_NEAR(rig.backend->Sounding(voice->Id())->mix.gain, 0.5f, 1e-5);  // 50 of 100
    rig.system->SetListener({10, 0, 49}, dl::Quat::Identity());
    rig.Run(1, 0.02);
    EXPECT_NEAR(rig.backend->Sounding(voice->Id())->mix.gain, 0.99f, 1e-5);
    EXPECT_NEAR(rig.backend->Sounding(voice->Id())->mix.relative.z, 1.0f, 1e-5);
}

// A device that can be unplugged and plugged back in by the test.
class PluggableBackend : public dl::AudioBackend {
public:
    bool plugged = true;
    int renders = 0;
    int reopenTries = 0;
    std::vector<dl::VoiceFrame> last;
    std::string_view Name() const override { return "pluggable"; }
    bool Audible() const override { return true; }
    void Render(std::span<const dl::VoiceFrame> voices) override {
        ++renders;
        last.assign(voices.begin(), voices.end());
    }
    bool Connected() override { return plugged; }
    void Release() override { last.clear(); }
    bool Reopen() override {
        ++reopenTries;
        return plugged;
    }
};

TEST(AudioSystem, LostDeviceGoesSilentRetriesAndResumesWherePlaybackIs) {
    dl::Log::SetEchoToStderr(false);
    std::vector<std::string> lines;
    const int token = dl::Log::AddListener([&](std::string_view text, bool) { lines.emplace_back(text); });

    auto owned = std::make_unique<PluggableBackend>();
    PluggableBackend& device = *owned;
    dl::AudioSystem system(std::move(owned));
    auto engine = system.CreateVoice();
    engine->SetClip(Tone(2.0));
    engine->SetLoop(true);
    auto coin = system.CreateVoice();
    coin->SetClip(Tone(1.0));
    engine->Play();
    coin->Play();
    // Quarter-second frames keep the clocks exact in binary.
    const double dt = 0.25;
    system.Update(dt);
    system.Update(dt);
    ASSERT_EQ(device.last.size(), 2u);
    EXPECT_TRUE(system.Audible());

    device.plugged = false;
    system.Update(dt);
    EXPECT_TRUE(system.DeviceLost());
    EXPECT_FALSE(system.Audible());
    EXPECT_EQ(lines.size(), 1u) << "one line when the device goes";
    const int rendersWhenLost = device.renders;

    // Silent, yet the clocks go on: the one-shot ends, the loop wraps.
    for (int i = 0; i < 11; ++i) system.Update(dt);
    EXPECT_EQ(device.renders, rendersWhenLost);
    EXPECT_FALSE(coin->IsPlaying());
    EXPECT_TRUE(engine->IsPlaying());
    EXPECT_EQ(device.reopenTries, 0) << "no retry before the interval";
    system.Update(dt);  // 3 s after the loss
    EXPECT_EQ(device.reopenTries, 1);
    EXPECT_TRUE(system.DeviceLost());

    device.plugged = true;
    for (int i = 0; i < 11; ++i) system.Update(dt);
    EXPECT_EQ(device.reopenTries, 1);
    system.Update(dt);  // the next try, 3 s after the last
    EXPECT_EQ(device.reopenTries, 2);
    EXPECT_FALSE(system.DeviceLost());
    EXPECT_EQ(lines.size(), 2u);
    // Only what still plays comes back, at its own position, not from the start.
    ASSERT_EQ(device.last.size(), 1u);
    EXPECT_EQ(device.last[0].id, engine->Id());
    EXPECT_FALSE(device.last[0].restart);
    EXPECT_DOUBLE_EQ(device.last[0].offset, engine->Time());
    EXPECT_DOUBLE_EQ(engine->Time(), 0.5);  // 26 frames of 0.25 s after the start frame: 6.5 s, looped at 2 s

    dl::Log::RemoveListener(token);
    dl::Log::SetEchoToStderr(true);
}

TEST(AudioSystem, HeadlessModeNeverOpensADevice) {
    auto system = dl::AudioSystem::Create(dl::AudioSystem::Mode::Headless);
    EXPECT_EQ(system->Backend().Name(), "headless");
    EXPECT_FALSE(system->Audible());
}

TEST(AudioSystem, WithoutADeviceFallsBackToHeadlessWithOneLine) {
    dl::Log::SetEchoToStderr(false);
    std::vector<std::string> lines;
    const int token = dl::Log::AddListener([&](std::string_view text, bool) { lines.emplace_back(text); });
    auto system = dl::AudioSystem::Create(dl::AudioSystem::Mode::Device);
    dl::Log::RemoveListener(token);
    dl::Log::SetEchoToStderr(true);
    if (system->Backend().Name() != "headless") GTEST_SKIP() << "this machine has a sound device";
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_FALSE(system->Audible());
    // The silent system still runs its sources.
    auto voice = system->CreateVoice();
    voice->SetClip(Tone(0.5));
    voice->Play();
    system->Update(0.1);
    system->Update(0.6);
    EXPECT_FALSE(voice->IsPlaying());
}

}  // namespace
