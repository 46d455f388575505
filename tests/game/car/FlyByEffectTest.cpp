// The stage fly-by: its phases (fade in, hold, fade out) and the finish it reports,
// at two frame rates; the sliding, wrapping image; the camera's rush, mirror jump
// and glide back; a restart; and running without an image or a chase camera.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/car/CameraControl.h"
#include "game/car/FlyByEffect.h"

namespace {
// Runs a FlyByEffect inside a real world, one Step per frame, and checks what it does to the
// image, the main camera and the CameraControl. Activating the holder object starts a run; it ends
// when the effect sets destroyed or when the holder is deactivated. During a run pauseFollowing is
// true and the effect moves the camera, afterwards the CameraControl has it again. The tests read
// the effect's own fields, such as goingUp and camMove, to know which phase a frame belongs to. A
// new run needs the holder to be inactive first.
class FlyByTest : public ::testing::Test {
protected:
    void SetUp() override {
        dl::Log::SetEchoToStderr(false);
        // The width is what the wrap test relies on: 1280 is the x the image jumps to.
        dl::Input::Get().SetScreenSize(1280, 720);
        car = world.CreateObject("Car");
        car->transform.SetPosition({30, 0, 100});
        camera = world.CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<dl::Camera>();
        follow = camera->AddComponent<CameraControl>();
        follow->Car = car;
        follow->offset = {0, 20, -9};
        // Car at (30, 0, 100) plus offset (0, 20, -9) gives (30, 20, 91), so the camera already
        // stands at its follow position before the first step.
        camera->transform.SetPosition({30, 20, 91});
        image = world.CreateObject("Streaks")->AddComponent<dl::Image>();
        image->GetTransform().SetPosition({640, 360, 0});
        holder = world.CreateObject("FlyBy");
        // Switched off before the effect is added, so that the first SetActive(true) in a test is
        // what starts the run.
        holder->SetActive(false);
        effect = holder->AddComponent<FlyByEffect>();
        effect->flyByImage = image;
        world.Step(0);  // the camera's own follow runs once; then the fly-by takes it
    }
    void TearDown() override { dl::Log::SetEchoToStderr(true); }

    // The world creates the objects; the pointers below only refer to them. The last test destroys
    // follow and must not use it after that.
    dl::World world;
    dl::SceneObject* car = nullptr;
    dl::SceneObject* camera = nullptr;
    CameraControl* follow = nullptr;
    dl::Image* image = nullptr;
    dl::SceneObject* holder = nullptr;
    FlyByEffect* effect = nullptr;
};
}  // namespace

TEST_F(FlyByTest, PhasesAndTheFinishReportLastTheSameAtTwoFrameRates) {
    // Both frame rates use the same fixture, so the second pass also shows that a finished effect
    // can run again.
    for (float fps : {60.0f, 30.0f}) {
        const float dt = 1 / fps;
        holder->SetActive(true);
        EXPECT_TRUE(follow->pauseFollowing) << fps;
        EXPECT_EQ(image->color.a, 0) << fps;
        // -1 means the moment has not been seen yet; each is a time in seconds since activation.
        float holdEnds = -1, finished = -1, fullAt = -1;
        // Stops at the finish, or just short of ten seconds if it never comes; the finish is
        // expected after about 4.3 seconds.
        for (int frame = 1; frame < 10 * fps && finished < 0; ++frame) {
            // Read before the step, because the end of the hold shows only as a change of goingUp
            // within one frame.
            const bool wasGoingUp = effect->goingUp;
            world.Step(dt);
            const float t = frame * dt;
            if (fullAt < 0 && image->color.a >= 1) fullAt = t;
            if (wasGoingUp && !effect->goingUp) holdEnds = t;
            if (effect->destroyed) finished = t;
            EXPECT_GE(image->color.a, 0) << fps << " fps, never negative";
        }
        // 0.6 opacity per second in, a hold of just over a second, 0.6 per second out.
        EXPECT_NEAR(fullAt, 1.0f / 0.6f, 2 * dt) << fps;
        // 1 / 0.6 is 1.67 s, so the hold should end near 2.67 s and the run near 4.33 s. The
        // tolerances are counted in frames, as each phase can end only on a frame: two frames are
        // 0.033 s at 60 and 0.067 s at 30.
        EXPECT_NEAR(holdEnds, 1.0f / 0.6f + 1, 2 * dt) << fps;
        EXPECT_NEAR(finished, 2.0f / 0.6f + 1, 3 * dt) << fps;
        EXPECT_EQ(image->color.a, 0) << fps << ": the last frame sets 0";
        EXPECT_FALSE(follow->pauseFollowing) << fps << ": the chase camera follows again";
        // Finished: frames change nothing more (the chase camera has the camera again).
        const dl::Vec3 img = image->GetTransform().Position();
        const float camMove = effect->camMove;
        world.Step(dt);
        EXPECT_EQ(image->GetTransform().Position().x, img.x);
        EXPECT_EQ(effect->camMove, camMove);
        EXPECT_TRUE(effect->destroyed);
        // Without this the next pass's SetActive(true) would change nothing and no new run would
        // start.
        holder->SetActive(false);
    }
}

TEST_F(FlyByTest, TheImageSlidesLeftAndWrapsToTheRightEdge) {
    holder->SetActive(true);
    // From 45 at 20 pixels a frame the image stands at 25, then 5, and the third frame would take
    // it to -15. The overshoot is not carried over: it lands on 1280 exactly, not on 1265.
    image->GetTransform().SetPosition({45, 360, 0});
    world.Step(1.0f / 60);
    EXPECT_NEAR(image->GetTransform().Position().x, 25, 1e-3) << "20 pixels a frame at 60 frames per second";
    world.Step(1.0f / 60);
    EXPECT_NEAR(image->GetTransform().Position().x, 5, 1e-3);
    world.Step(1.0f / 60);
    EXPECT_EQ(image->GetTransform().Position().x, 1280) << "passing 0 it jumps to the screen width";
    EXPECT_EQ(image->GetTransform().Position().y, 360);
}

TEST_F(FlyByTest, TheCameraRushesJumpsBehindItsStartAndGlidesBackToTheCar) {
    holder->SetActive(true);
    const dl::Vec3 start = camera->transform.Position();
    const float dt = 1.0f / 60;
    // Starting at 0 means the first step must already move the camera forward.
    float lastZ = start.z, lastStep = 0;
    while (effect->goingUp) {
        // Kept for the frame that ends the rush, where the jump starts from the position before
        // the step. With a start z of 91 and the camera at 191, the mirror gives 2 * 91 - 191 =
        // -9, and camMove is added to that.
        const float zBefore = camera->transform.Position().z;
        world.Step(dt);
        // The jump frame moves the camera backwards, so it is checked by itself and leaves the
        // loop before the test for a growing step.
        if (!effect->goingUp) {
            // Mirrored across the start first, then moved on by this frame's step.
            EXPECT_NEAR(camera->transform.Position().z, 2 * start.z - zBefore + effect->camMove, 1e-2);
            break;
        }
        const float step = camera->transform.Position().z - lastZ;
        EXPECT_GT(step, lastStep) << "the rush accelerates";
        lastStep = step;
        lastZ = camera->transform.Position().z;
        EXPECT_EQ(camera->transform.Position().x, start.x);
    }
    // Gliding back: x and y at the car's offset at once, z 10 % closer each frame.
    car->transform.SetPosition({50, 0, 120});
    // Car z plus the follow offset's z, 111. Moving the car to x 50 first makes the sideways jump
    // from 30 visible.
    const float target = 120 - 9;
    const float gapBefore = target - camera->transform.Position().z;
    world.Step(dt);
    EXPECT_FLOAT_EQ(camera->transform.Position().x, 50);
    EXPECT_FLOAT_EQ(camera->transform.Position().y, 20);
    // One frame leaves nine tenths of the gap: 100 units behind the target becomes 90.
    EXPECT_NEAR(target - camera->transform.Position().z, 0.9f * gapBefore, 1e-2);
}

TEST_F(FlyByTest, ActivatingAgainRestartsFromNothingAtTheCameraOfThatMoment) {
    holder->SetActive(true);
    // 400 frames are 6.7 seconds, more than the 4.3 a whole run takes; the assertion after it
    // catches a run that never ends.
    for (int i = 0; i < 400 && !effect->destroyed; ++i) world.Step(1.0f / 60);
    ASSERT_TRUE(effect->destroyed);
    holder->SetActive(false);
    // Moved between the runs, so that an origCamPos left over from the first run would not be 400.
    camera->transform.SetPosition({-5, 20, 400});
    const float x = image->GetTransform().Position().x;
    holder->SetActive(true);
    EXPECT_FALSE(effect->destroyed);
    EXPECT_TRUE(effect->goingUp);
    EXPECT_EQ(effect->timeBeenFully, 0);
    EXPECT_EQ(effect->camMove, 0);
    EXPECT_EQ(image->color.a, 0);
    EXPECT_EQ(effect->origCamPos.z, 400);
    // No frame has passed since x was read, so an exact comparison shows that activation itself
    // leaves the image where it is.
    EXPECT_EQ(image->GetTransform().Position().x, x) << "the image goes on from where it stands";
}

TEST_F(FlyByTest, HiddenBeforeItEndsTheChaseCameraFollowsAgain) {
    // Leaving the stage screen mid-way used to keep the chase camera paused for good.
    for (int frames : {1, 90, 150}) {  // fading in, holding, fading out
        holder->SetActive(true);
        for (int i = 0; i < frames; ++i) world.Step(1.0f / 60);
        ASSERT_FALSE(effect->destroyed) << frames;
        holder->SetActive(false);
        EXPECT_FALSE(follow->pauseFollowing) << frames;
        car->transform.SetPosition({30, 0, 300});
        // Four seconds for the eased follow to settle near z 291, which is why the check allows
        // half a unit.
        for (int i = 0; i < 240; ++i) world.Step(1.0f / 60);
        EXPECT_NEAR(camera->transform.Position().z, 300 + follow->offset.z, 0.5f) << frames << ": it follows the car";
        // The car goes back and the camera gets another four seconds to reach it, so the next pass
        // starts from about the same place.
        car->transform.SetPosition({30, 0, 100});
        for (int i = 0; i < 240; ++i) world.Step(1.0f / 60);
    }
}

TEST_F(FlyByTest, WithoutImageNothingHappensAndWithoutChaseCameraTheCameraStays) {
    effect->flyByImage = nullptr;
    holder->SetActive(true);
    const dl::Vec3 start = camera->transform.Position();
    for (int i = 0; i < 400; ++i) world.Step(1.0f / 60);
    // 400 frames would be enough for a full run, so destroyed staying false means that the effect
    // does not advance without its image, and pauseFollowing shows that it never takes the camera.
    EXPECT_FALSE(effect->destroyed);
    EXPECT_FALSE(follow->pauseFollowing);
    holder->SetActive(false);

    world.Destroy(follow);
    // The component has to be gone before the next activation, so that the effect finds a camera
    // without a CameraControl.
    world.FlushDestroys();
    effect->flyByImage = image;
    holder->SetActive(true);
    while (effect->goingUp) world.Step(1.0f / 60);
    const dl::Vec3 atFadeOut = camera->transform.Position();
    // The rush needs no CameraControl; only the glide back does, as it aims at the car's offset.
    // start still holds the position from before both runs.
    EXPECT_NE(atFadeOut.z, start.z);
    for (int i = 0; i < 400 && !effect->destroyed; ++i) {
        world.Step(1.0f / 60);
        EXPECT_EQ(camera->transform.Position().z, atFadeOut.z) << "it eases toward its own position";
    }
    EXPECT_TRUE(effect->destroyed);
}
