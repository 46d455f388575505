// How far the player sees: the game scene's chase camera, at its offset from a car
// on the ground and looking at it, must show at least 30 units of ground (two
// seconds at full speed) in every direction the car can drive, in a landscape,
// a 4:3 and a portrait window alike. Measured through the camera's own projection.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/car/CameraControl.h"
#include "tests/content/ContentFixture.h"

namespace contenttest {
namespace {

constexpr float kLeastView = 30.0f;

class CameraViewTest : public ContentFixture {};

// Ground distance from the car, along `direction`, to the edge of the picture.
float SeenAlong(const dl::Camera& camera, dl::Vec3 car, dl::Vec3 direction, int w, int h) {
    float inside = 0, outside = 1000;
    for (int i = 0; i < 40; ++i) {
        const float d = 0.5f * (inside + outside);
        const dl::Vec3 p = camera.WorldToScreenPoint(car + direction * d, w, h);
        const bool shown = p.z > 0 && p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h;
        (shown ? inside : outside) = d;
    }
    return inside;
}

TEST_F(CameraViewTest, TheChaseViewShowsThirtyUnitsEveryWayAtEveryWindowShape) {
    world->LoadScene(1);
    Step();
    dl::Camera* camera = dl::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const CameraControl* follow = camera->Object().GetComponent<CameraControl>();
    ASSERT_NE(follow, nullptr);
    const dl::Vec3 car{40, 0, -25};
    dl::Transform& t = camera->Object().transform;
    t.SetPosition(car + follow->offset);
    t.LookAt(car, dl::Vec3::Up());

    struct Shape {
        const char* name;
        int w, h;
    } shapes[] = {{"16:9", 1280, 720}, {"4:3", 1024, 768}, {"9:16", 540, 960}};
    for (const Shape& s : shapes) {
        float up = SeenAlong(*camera, car, {0, 0, 1}, s.w, s.h);
        float down = SeenAlong(*camera, car, {0, 0, -1}, s.w, s.h);
        float side = std::min(SeenAlong(*camera, car, {1, 0, 0}, s.w, s.h), SeenAlong(*camera, car, {-1, 0, 0}, s.w, s.h));
        float least = 1e9f;
        for (int a = 0; a < 360; a += 5) {
            const float r = a * dl::kDeg2Rad;
            least = std::min(least, SeenAlong(*camera, car, {std::sin(r), 0, std::cos(r)}, s.w, s.h));
        }
        std::printf("%s: up the screen %.1f, down %.1f, to the sides %.1f, least of any direction %.1f units\n", s.name,
                    up, down, side, least);
        EXPECT_GE(least, kLeastView) << s.name;
    }
}

}  // namespace
}  // namespace contenttest
