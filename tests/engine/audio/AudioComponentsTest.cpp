// The components on scene objects: a source follows its object's world position
// and the listener follows the camera, both once a frame; designer fields take
// effect when the source wakes; hiding stops the sound and destroying lets the
// system forget the source.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace {

// The audio system is driven by hand on a headless rig: the tests change objects, run Frame, then
// read from the backend what would be heard.
class AudioComponents : public ::testing::Test {
protected:
    // The current system is set before a test body runs, so it is in place when the first source
    // is created.
    void SetUp() override { dl::AudioSystem::SetCurrent(rig_.system.get()); }
    void TearDown() override { dl::AudioSystem::SetCurrent(nullptr); }
    // The world steps first, so that sources and listener have passed on their new positions
    // before the system mixes. Both advance by the same 0.02 seconds.
    void Frame() {
        world_.Step(0.02f);
        rig_.system->Update(0.02);
    }
    // Null when the source's voice is not sounding. The tests ask again after each Frame instead
    // of keeping the pointer.
    const dl::VoiceFrame* Heard(const dl::AudioSource& source) { return rig_.backend->Sounding(source.Voice().Id()); }

    // Declared before world_, so the world and its sources are destroyed first, while the rig
    // still exists.
    audiotest::HeadlessRig rig_;
    dl::World world_;
};

TEST_F(AudioComponents, SourceAndListenerFollowTheirObjects) {
    dl::SceneObject* car = world_.CreateObject("car");
    auto* source = car->AddComponent<dl::AudioSource>();
    source->SetClip(audiotest::Tone(5.0));
    source->SetLoop(true);
    source->SetSpatialBlend(1.0f);
    source->SetMinDistance(0.0f);
    source->SetMaxDistance(100.0f);
    dl::SceneObject* camera = world_.CreateObject("camera");
    camera->AddComponent<dl::AudioListener>();

    car->transform.SetPosition({0, 0, 30});
    source->Play();
    Frame();
    ASSERT_TRUE(Heard(*source));
    // With a minimum distance of 0 and a maximum of 100 the gain falls in a straight line: 1 - 30
    // / 100 = 0.7.
    EXPECT_NEAR(Heard(*source)->mix.gain, 0.7f, 1e-5);
    EXPECT_NEAR(Heard(*source)->mix.relative.z, 30.0f, 1e-4);

    // A parent moving carries the source along; the camera turning right puts it ahead.
    dl::SceneObject* rig = world_.CreateObject("rig");
    // The rig is still at the origin here, so the car keeps its place at z = 30. Moving the rig to
    // (10, 0, -30) then puts the car at (10, 0, 0), and the camera turned by 90 degrees looks
    // along +x. The source is thus 10 ahead with no sideways offset, and the gain is 1 - 10 / 100
    // = 0.9.
    car->SetParent(rig);
    rig->transform.SetPosition({10, 0, -30});
    camera->transform.SetEulerAngles({0, 90, 0});
    Frame();
    EXPECT_NEAR(Heard(*source)->mix.relative.z, 10.0f, 1e-3);
    EXPECT_NEAR(Heard(*source)->mix.relative.x, 0.0f, 1e-3);
    EXPECT_NEAR(Heard(*source)->mix.gain, 0.9f, 1e-4);
}

TEST_F(AudioComponents, DesignerFieldsApplyWhenTheSourceWakes) {
    rig_.system->SetClipFolder(DRIFTLINE_TEST_CONTENT_DIR "/sounds");
    dl::SceneObject* object = world_.CreateObject("audio");
    // The object is hidden before the component is added; otherwise the source would wake before
    // its fields are filled in.
    object->SetActive(false);
    auto* source = object->AddComponent<dl::AudioSource>();
    source->clip = "coin";
    source->outputGroup = "sfx";
    source->volume = 0.5f;
    source->pitch = 1.4f;
    source->priority = 255;
    source->maxDistance = 4000;
    source->spatialBlend = 1.0f;
    source->playOnStart = true;
    object->SetActive(true);

    // No frame has run yet: the voice must have taken the fields over within SetActive(true).
    // Playing is checked only after a Frame, since playOnStart acts at start.
    const dl::AudioVoice& voice = source->Voice();
    ASSERT_TRUE(voice.Clip());
    EXPECT_EQ(voice.Clip()->Name(), "coin");
    EXPECT_EQ(voice.Group(), rig_.system->Group("sfx"));
    EXPECT_FLOAT_EQ(voice.Volume(), 0.5f);
    EXPECT_FLOAT_EQ(voice.Pitch(), 1.4f);
    EXPECT_EQ(voice.Priority(), 255);
    EXPECT_FLOAT_EQ(voice.MaxDistance(), 4000);
    EXPECT_FLOAT_EQ(voice.SpatialBlend(), 1.0f);
    Frame();
    EXPECT_TRUE(source->IsPlaying()) << "playOnStart plays at start";
}

TEST_F(AudioComponents, HidingStopsAndDestroyingForgets) {
    dl::SceneObject* object = world_.CreateObject("audio");
    auto* source = object->AddComponent<dl::AudioSource>();
    source->SetClip(audiotest::Tone(5.0));
    source->Play();
    Frame();
    EXPECT_TRUE(Heard(*source));

    object->SetActive(false);
    // Checked without a Frame, since hiding has to stop the source at once.
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_FALSE(source->IsPlaying()) << "a hidden object makes no sound";
    object->SetActive(true);
    source->Play();
    Frame();
    EXPECT_TRUE(Heard(*source));

    // The count is compared with its earlier value, so the test does not depend on how many voices
    // the system holds otherwise. Destroy is followed by a Frame before the voice must be gone.
    const std::size_t before = rig_.system->VoiceCount();
    world_.Destroy(object);
    Frame();
    EXPECT_EQ(rig_.system->VoiceCount(), before - 1);
    EXPECT_EQ(rig_.backend->SoundingCount(), 0u);
}

}  // namespace
