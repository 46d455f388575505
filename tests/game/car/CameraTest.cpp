// The chase camera: the smooth-damp step itself, following the car at the driving
// and celebration offsets, and the cases where it must stay put.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/car/CarFixture.h"

namespace {

class CameraTest : public CarFixture {
protected:
    // The base SetUp runs first because world and camera, both used here, come from it. The camera
    // then follows a bare object that stands still until a test moves it, so expected positions
    // can be written as plain numbers.
    void SetUp() override {
        CarFixture::SetUp();
        target = world->CreateObject("Followed");
        camera->Car = target;
    }
    dl::Vec3 CameraAt() const { return camera->GetTransform().Position(); }
    dl::SceneObject* target = nullptr;
};

void ExpectNear(dl::Vec3 a, dl::Vec3 b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace

TEST(SmoothDampTest, OneStepOfTheCriticallyDampedFormula) {
    struct Case {
        float smoothTime, dt;
    } cases[] = {{0.6f, 1.0f / 60}, {0.01f, 1.0f / 60}, {2, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.smoothTime);
        dl::Vec3 v{};
        // SmoothDamp returns the new position and updates v in place. With a smoothing time of 0.6
        // and a step of 1/60 s, omega is 3.33, x is 0.0556 and k is 0.946, so the result is about
        // 0.0144 and v.x about 1.75.
        const dl::Vec3 result = CameraControl::SmoothDamp({0, 0, 0}, {10, 0, 0}, v, c.smoothTime, c.dt);
        // From rest, c = -10: temp = omega * c * dt, result = target + (c + temp) * k.
        const float omega = 2 / c.smoothTime, x = omega * c.dt;
        const float k = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
        EXPECT_NEAR(result.x, 10 - 10 * (1 + x) * k, 1e-4f);
        EXPECT_NEAR(v.x, omega * omega * 10 * c.dt * k, 1e-2f);
        EXPECT_GT(result.x, 0);
        EXPECT_LT(result.x, 10);
    }
}

TEST(SmoothDampTest, SettlesOnTheTargetInsteadOfOvershooting) {
    dl::Vec3 v{500, 0, 0};  // flying at the target
    // By the damping formula alone this step would end near x = 36. The test wants exactly the
    // target instead, with the velocity dropped to 0 so that the next step does not carry on past
    // it.
    EXPECT_EQ(CameraControl::SmoothDamp({0, 0, 0}, {10, 0, 0}, v, 0.6f, 0.1f), (dl::Vec3{10, 0, 0}));
    EXPECT_EQ(v, (dl::Vec3{0, 0, 0}));
    // A smoothing time of 0 is clamped rather than divided by: a finite step, all but there.
    v = {};
    const dl::Vec3 r = CameraControl::SmoothDamp({0, 0, 0}, {10, 0, 0}, v, 0, 1.0f / 60);
    EXPECT_NEAR(r.x, 10, 1e-3f);
    EXPECT_TRUE(std::isfinite(v.x));
}

TEST_F(CameraTest, FollowsTheDrivingCarPracticallyRigidly) {
    ASSERT_TRUE(SpawnDrivingCar());
    Step(90);  // up to full speed
    const dl::Vec3 offset = CameraAt() - car->Position();
    // A damped camera trails a moving target a little. The 0.2 allowed here is less than one frame
    // of travel at speed 15, which is 0.25.
    ExpectNear(offset, {0, 10, 5}, 0.2f);
    // It looks at the car.
    const dl::Vec3 toCar = (car->Position() - CameraAt()).Normalized();
    EXPECT_NEAR(dl::Vec3::Dot(camera->GetTransform().Forward(), toCar), 1, 1e-4f);
}

TEST_F(CameraTest, SwingsToTheCelebrationOffsetAndBack) {
    target->transform.SetPosition({3, 0, 7});
    Step(30);
    ExpectNear(CameraAt() - dl::Vec3{3, 0, 7}, {0, 10, 5}, 1e-3f);
    game->gameState = GameState::Success;
    Step(15);
    const dl::Vec3 partWay = CameraAt() - dl::Vec3{3, 0, 7};
    EXPECT_GT(partWay.x, 1) << "on its way";
    EXPECT_LT(partWay.x, 9) << "but smoothed over about a second";
    Step(120);
    ExpectNear(CameraAt() - dl::Vec3{3, 0, 7}, {10, 20, 0}, 0.05f);
    game->gameState = GameState::Playing;
    // Unlike the way out, the return is nearly rigid: half a second must bring the camera within
    // 0.001 of the driving offset.
    Step(30);
    ExpectNear(CameraAt() - dl::Vec3{3, 0, 7}, {0, 10, 5}, 1e-3f);
}

TEST_F(CameraTest, StaysPutWithoutACarInTheGarageAndWhilePaused) {
    struct Case {
        const char* name;
        bool noCar, garage, paused;
    } cases[] = {{"no car", true, false, false}, {"garage", false, true, false}, {"paused", false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera->GetTransform().SetPosition({-50, 3, -50});
        // A follow step towards the target at the origin would change both this velocity and the
        // position, so exact matches below show that none ran.
        camera->velocity = {1, 2, 3};
        camera->Car = c.noCar ? nullptr : target;
        camera->isGarageCamera = c.garage;
        camera->pauseFollowing = c.paused;
        Step(10);
        EXPECT_EQ(CameraAt(), (dl::Vec3{-50, 3, -50}));
        EXPECT_EQ(camera->velocity, (dl::Vec3{1, 2, 3})) << "the smoothing state is not advanced";
    }
    // Following resumes from the stored velocity.
    camera->Car = target;
    camera->isGarageCamera = false;
    camera->pauseFollowing = false;
    camera->SmoothingFactor = 0.6f;
    // A copy is passed because SmoothDamp writes to its velocity argument, and the camera's own
    // value must be intact for the Step below.
    dl::Vec3 v = camera->velocity;
    const dl::Vec3 expected = CameraControl::SmoothDamp(CameraAt(), dl::Vec3{0, 10, 5}, v, 0.6f, kDt);
    Step();
    ExpectNear(CameraAt(), expected, 1e-4f);
}
