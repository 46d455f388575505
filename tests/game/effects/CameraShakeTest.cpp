// The camera shake sways what is drawn, never the camera's transform, fades out
// over its duration, and lets a stronger shake take over a weaker one.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/effects/CameraShake.h"

namespace {

class CameraShakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        dl::SceneObject* o = world.CreateObject("Main Camera");
        o->SetTag("MainCamera");
        o->transform.SetPosition({3, 60, -20});
        camera = o->AddComponent<dl::Camera>();
        shake = o->AddComponent<CameraShake>();
        world.Step(dt);
    }
    // Length of the offset that the shake adds to the drawn view; zero means the picture is at
    // rest.
    float Sway() const { return camera->viewOffset.Magnitude(); }

    static constexpr float dt = 1.0f / 60.0f;
    dl::World world;
    dl::Camera* camera = nullptr;
    CameraShake* shake = nullptr;
};

// The 0.5 s shake is exactly 30 frames of 1/60 s. The largest sway is sampled in frames 1 to 6 and
// again in 24 to 29, because the offset of a single frame may happen to be small even while the
// shake is strong.
TEST_F(CameraShakeTest, SwaysTheViewAndFadesOutLeavingTheTransformAlone) {
    ASSERT_EQ(CameraShake::OnMainCamera(), shake);
    const dl::Vec3 target{3, 0, 0};
    const dl::Vec3 still = camera->WorldToScreenPoint(target, 1280, 720);
    shake->Shake(1.0f, 0.5f);
    float most = 0, early = 0, late = 0;
    bool moved = false;
    for (int f = 1; f <= 30; ++f) {
        world.Step(dt);
        most = std::max(most, Sway());
        if (f <= 6) early = std::max(early, Sway());
        if (f >= 24 && f < 30) late = std::max(late, Sway());
        // Half a pixel is the threshold, so rounding in the projection does not count as movement.
        moved = moved || (camera->WorldToScreenPoint(target, 1280, 720) - still).Magnitude() > 0.5f;
        EXPECT_EQ(camera->GetTransform().Position(), (dl::Vec3{3, 60, -20})) << f;
    }
    EXPECT_LE(most, 1.0f + 1e-4f);
    EXPECT_GT(early, 0.3f);
    EXPECT_LT(late, early * 0.2f) << "the sway fades";
    EXPECT_TRUE(moved) << "what is drawn moves";
    // A 31st frame goes past the end, so rounding in the summed frame times cannot leave the shake
    // running. The offset must then be exactly zero, and the projected point equal to the one
    // taken before the shake.
    world.Step(dt);
    EXPECT_FALSE(shake->IsShaking());
    EXPECT_EQ(camera->viewOffset, (dl::Vec3{0, 0, 0}));
    EXPECT_EQ(camera->WorldToScreenPoint(target, 1280, 720), still);
}

TEST_F(CameraShakeTest, TheStrongerShakeWinsAndBadRequestsAreIgnored) {
    struct Case {
        const char* what;
        float magnitude, duration;
        float strengthAfter;  // right after the request, the first shake being 1 unit
    } cases[] = {
        {"a weaker shake leaves the running one", 0.5f, 2.0f, 1.0f},
        {"a stronger one takes over", 2.0f, 1.0f, 2.0f},
        {"no more than the cap", 50.0f, 1.0f, 3.0f},
        {"nothing to shake", 0.0f, 1.0f, 1.0f},
        {"no time", 2.0f, 0.0f, 1.0f},
        {"not a number", NAN, 1.0f, 1.0f},
        {"for ever", 2.0f, INFINITY, 1.0f},
    };
    for (const Case& c : cases) {
        // Ends the shake left by the previous case. Without this the capped strength of 3 would
        // survive the next case's first request of 1, and its result would be 3 instead of 1.
        shake->OnDisabled();
        shake->Shake(1.0f, 1.0f);
        shake->Shake(c.magnitude, c.duration);
        // No frame is stepped between request and check, so the fade has not yet lowered the
        // strength and the exact value can be compared.
        EXPECT_FLOAT_EQ(shake->Strength(), c.strengthAfter) << c.what;
    }
    shake->SetEnabled(false);  // a disabled shake puts the view back at once
    EXPECT_EQ(camera->viewOffset, (dl::Vec3{0, 0, 0}));
}

}  // namespace
