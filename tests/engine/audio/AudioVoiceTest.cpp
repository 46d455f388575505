// A source's own state, headless: play, stop and restart, a one-shot ending when
// its clip has run (at the pitch it plays at), loops wrapping, and its settings
// kept as set (within their ranges).
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestSupport.h"

using audiotest::HeadlessRig;
using audiotest::Tone;

namespace {

TEST(AudioVoice, PlayStopAndRestartFromTheBeginning) {
    HeadlessRig rig;
    auto voice = rig.system->CreateVoice();
    voice->SetClip(Tone(2.0));
    EXPECT_FALSE(voice->IsPlaying());

    voice->Play();
    EXPECT_TRUE(voice->IsPlaying());
    // The update is what hands the voice to the backend, so Sounding has nothing to show for it
    // before this call.
    rig.Run(1, 0.1);  // the frame it was started in does not count
    EXPECT_DOUBLE_EQ(voice->Time(), 0.0);
    ASSERT_TRUE(rig.backend->Sounding(voice->Id()));
    EXPECT_TRUE(rig.backend->Sounding(voice->Id())->restart);
    rig.Run(5, 0.1);
    EXPECT_NEAR(voice->Time(), 0.5, 1e-9);
    // The restart flag marks only the first frame after Play. Later frames carry just the offset,
    // here five steps of 0.1 s after the start frame.
    EXPECT_FALSE(rig.backend->Sounding(voice->Id())->restart);
    EXPECT_NEAR(rig.backend->Sounding(voice->Id())->offset, 0.5, 1e-9);

    voice->Play();  // already playing: back to the start
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_DOUBLE_EQ(voice->Time(), 0.0);
    // Play resets the clock at once, but the backend counts a start only when a frame reaches it:
    // one for the first Play, one for this.
    rig.Run(1, 0.1);
    EXPECT_EQ(rig.backend->StartCount(voice->Id()), 2);

    voice->Stop();
    EXPECT_FALSE(voice->IsPlaying());
    // Stop changes the voice at once too, while the backend drops it with the next update.
    rig.Run(1, 0.1);
    EXPECT_FALSE(rig.backend->Sounding(voice->Id()));
    EXPECT_DOUBLE_EQ(voice->Time(), 0.0);
}

TEST(AudioVoice, RunsForItsClipLengthAtItsPitch) {
    struct Case {
        double clipSeconds;
        float pitch;
        bool loop;
        double elapsed;  // after the start frame
        bool playing;
        double time;
    };
    // Time is measured in the clip, so it is elapsed times pitch: 0.45 s at pitch 2 stands at
    // 0.90. A one-shot that has ended reads 0. Every case stays clear of the clip's end or the
    // loop point, so rounding in the summed frames can't tip it over.
    const Case cases[] = {
        {1.0, 1.0f, false, 0.95, true, 0.95},
        {1.0, 1.0f, false, 1.05, false, 0.0},
        {1.0, 2.0f, false, 0.45, true, 0.90},
        {1.0, 2.0f, false, 0.55, false, 0.0},
        {1.0, 0.5f, false, 1.90, true, 0.95},
        {1.0, 1.0f, true, 2.50, true, 0.50},
        {0.4, 1.5f, true, 1.00, true, 0.30},  // 1.5 s of clip = 3 loops + 0.3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clipSeconds << " s clip, pitch " << c.pitch << ", loop " << c.loop
                                        << ", after " << c.elapsed << " s");
        HeadlessRig rig;
        auto voice = rig.system->CreateVoice();
        voice->SetClip(Tone(c.clipSeconds));
        voice->SetPitch(c.pitch);
        voice->SetLoop(c.loop);
        voice->Play();
        // The start frame has a length of its own, so if it were counted the time would be off by
        // far more than the tolerance below.
        rig.Run(1, 1.0 / 60);
        // Rounded, not truncated: a quotient a hair under 19 would otherwise lose a whole frame.
        const int frames = int(std::lround(c.elapsed / 0.05));
        rig.Run(frames, 0.05);
        EXPECT_EQ(voice->IsPlaying(), c.playing);
        EXPECT_NEAR(voice->Time(), c.time, 1e-6);
        EXPECT_EQ(rig.backend->Sounding(voice->Id()) != nullptr, c.playing);
    }
}

TEST(AudioVoice, KeepsSettingsWithinTheirRanges) {
    dl::Log::SetEchoToStderr(false);
    int errors = 0;
    const int token = dl::Log::AddListener([&](std::string_view, bool isError) { errors += isError; });
    struct Case {
        float in, volume, pitch, blend;
        bool refused;
    };
    // One input goes to three setters with different ranges: 1.4 is clamped to 1 as volume and
    // blend but is a valid pitch. Clamping is quiet; only values that are not finite are refused
    // with an error.
    const Case cases[] = {
        {0.7f, 0.7f, 0.7f, 0.7f, false},
        {1.4f, 1.0f, 1.4f, 1.0f, false},
        {-3.0f, 0.0f, dl::AudioVoice::kMinPitch, 0.0f, false},
        {100.0f, 1.0f, dl::AudioVoice::kMaxPitch, 1.0f, false},
        {NAN, 0.3f, 0.3f, 0.3f, true},  // refused: the previous values stay
        {INFINITY, 0.3f, 0.3f, 0.3f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // Built without a system, since the settings need neither a backend nor an update.
        dl::AudioVoice voice(1);
        voice.SetVolume(0.3f);
        voice.SetPitch(0.3f);
        voice.SetSpatialBlend(0.3f);
        // Counting starts after the 0.3 baseline is set, so a refused input must log exactly three
        // errors, one for each setter.
        errors = 0;
        voice.SetVolume(c.in);
        voice.SetPitch(c.in);
        voice.SetSpatialBlend(c.in);
        EXPECT_FLOAT_EQ(voice.Volume(), c.volume);
        EXPECT_FLOAT_EQ(voice.Pitch(), c.pitch);
        EXPECT_FLOAT_EQ(voice.SpatialBlend(), c.blend);
        EXPECT_EQ(errors, c.refused ? 3 : 0);
    }
    dl::AudioVoice voice(1);
    voice.SetPriority(300);
    EXPECT_EQ(voice.Priority(), 255);
    voice.SetPriority(-1);
    EXPECT_EQ(voice.Priority(), 0);
    // The order matters: max has to be below the coming min for the push to show, and the later 10
    // is then held at the 5000 that min has reached.
    voice.SetMaxDistance(4000);
    voice.SetMinDistance(5000);  // min beyond max pushes max along
    EXPECT_FLOAT_EQ(voice.MaxDistance(), 5000);
    voice.SetMaxDistance(10);  // max below min stops at min
    EXPECT_FLOAT_EQ(voice.MaxDistance(), 5000);
    // The listener holds a reference to the local error count, so it has to go before the test
    // returns.
    dl::Log::RemoveListener(token);
    dl::Log::SetEchoToStderr(true);
}

TEST(AudioVoice, VolumeAndPitchSurvivePlayAndReachTheMix) {
    HeadlessRig rig;
    auto voice = rig.system->CreateVoice();
    voice->SetClip(Tone(1.0));
    voice->SetVolume(0.15f);
    voice->SetPitch(1.1f);
    voice->Play();
    rig.Run(3, 0.1);
    // Stopping and playing again resets the clock but must leave volume and pitch alone; the frame
    // after it shows that the backend gets them too.
    voice->Stop();
    voice->Play();
    rig.Run(1, 0.1);
    EXPECT_FLOAT_EQ(voice->Volume(), 0.15f);
    EXPECT_FLOAT_EQ(voice->Pitch(), 1.1f);
    const dl::VoiceFrame* heard = rig.backend->Sounding(voice->Id());
    ASSERT_TRUE(heard);
    EXPECT_FLOAT_EQ(heard->mix.gain, 0.15f);  // 2D: no roll-off
    EXPECT_FLOAT_EQ(heard->mix.pitch, 1.1f);
}

TEST(AudioVoice, NothingPlaysWithoutAClipAndANewClipStops) {
    HeadlessRig rig;
    auto voice = rig.system->CreateVoice();
    voice->Play();
    EXPECT_FALSE(voice->IsPlaying());
    voice->SetClip(Tone(1.0));
    voice->Play();
    voice->SetClip(voice->Clip());  // the same clip changes nothing
    EXPECT_TRUE(voice->IsPlaying());
    // Equal samples in a new clip object still count as a new clip, so playback stops, and without
    // waiting for an update.
    voice->SetClip(Tone(1.0));
    EXPECT_FALSE(voice->IsPlaying());
}

TEST(AudioVoice, AReleasedSourceFallsSilentAndIsForgotten) {
    HeadlessRig rig;
    auto kept = rig.system->CreateVoice();
    auto dropped = rig.system->CreateVoice();
    // Long looping clips, so a voice missing from the backend can't simply have run out.
    for (auto* v : {&kept, &dropped}) {
        (*v)->SetClip(Tone(5.0));
        (*v)->SetLoop(true);
        (*v)->Play();
    }
    rig.Run(1, 0.1);
    EXPECT_EQ(rig.backend->SoundingCount(), 2u);
    // The id is taken first because the pointer is null after the reset.
    const auto droppedId = dropped->Id();
    // Letting go of the caller's pointer is all it takes to release a voice. The system does not
    // keep it alive, and the next update leaves it out of both the count and the backend.
    dropped.reset();
    rig.Run(1, 0.1);
    EXPECT_EQ(rig.system->VoiceCount(), 1u);
    EXPECT_FALSE(rig.backend->Sounding(droppedId));
    EXPECT_TRUE(rig.backend->Sounding(kept->Id()));
}

}  // namespace
