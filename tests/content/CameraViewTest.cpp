// How far the player sees: the game scene's chase camera, at its offset from a car
// on the ground and aimed by its own follow, must show the car low in the picture
// (about two thirds of the height down) with at least one and a half times as much
// road ahead of it (up the screen, the way the levels run) as behind it, enough
// ground to the sides, and the first car at least 40 pixels long at 1280x720; in a
// landscape, a 4:3 and a portrait window alike. Measured through the camera's own
// projection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "game/car/CameraControl.h"
#include "tests/content/ContentFixture.h"

namespace contenttest {
namespace {

constexpr float kLeastSideView = 20.0f;  // units to either side: beyond the next wall
constexpr float kLeastBehind = 10.0f;
constexpr float kAheadOverBehind = 1.5f;
constexpr float kLeastCarPixels = 40.0f;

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

// The drawn length of a car template (its meshes' extent along its forward axis).
float CarLength(dl::World& world, const char* name) {
    dl::SceneObject* car = world.Instantiate(name, {0, 0, 0}, dl::Quat::Identity());
    if (!car) return 0;
    std::vector<dl::MeshFilter*> filters;
    car->GetComponentsInChildren(filters, false);
    float lo = 1e9f, hi = -1e9f;
    for (dl::MeshFilter* f : filters) {
        if (!f->GetMesh()) continue;
        const dl::Bounds b = f->GetMesh()->GetBounds();
        for (int k = 0; k < 8; ++k) {
            const dl::Vec3 corner{b.center.x + (k & 1 ? 1 : -1) * b.extents.x, b.center.y + (k & 2 ? 1 : -1) * b.extents.y,
                                  b.center.z + (k & 4 ? 1 : -1) * b.extents.z};
            const float z = f->GetTransform().TransformPoint(corner).z;
            lo = std::min(lo, z);
            hi = std::max(hi, z);
        }
    }
    world.Destroy(car);
    return hi > lo ? hi - lo : 0;
}

TEST_F(CameraViewTest, TheChaseViewShowsTheRoadAheadWithTheCarLowAndLargeAtEveryWindowShape) {
    world->LoadScene(1);
    Step();
    dl::Camera* camera = dl::Camera::Main();
    ASSERT_NE(camera, nullptr);
    CameraControl* follow = camera->Object().GetComponent<CameraControl>();
    ASSERT_NE(follow, nullptr);
    const float carLength = CarLength(*world, "cars/Car01");
    ASSERT_GT(carLength, 2.0f);
    const dl::Vec3 car{40, 0, -25};
    camera->Object().transform.SetPosition(car + follow->offset);

    struct Shape {
        const char* name;
        int w, h;
    } shapes[] = {{"16:9", 1280, 720}, {"4:3", 1024, 768}, {"9:16", 720, 1280}};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        follow->Aim(car, float(s.w) / float(s.h));
        const dl::Vec3 onScreen = camera->WorldToScreenPoint(car, s.w, s.h);
        const float fromTop = 1.0f - onScreen.y / s.h;
        const float ahead = SeenAlong(*camera, car, {0, 0, 1}, s.w, s.h);
        const float behind = SeenAlong(*camera, car, {0, 0, -1}, s.w, s.h);
        const float side = std::min(SeenAlong(*camera, car, {1, 0, 0}, s.w, s.h), SeenAlong(*camera, car, {-1, 0, 0}, s.w, s.h));
        // The car's shortest drawn length is nose up the screen, the way it is foreshortened.
        const dl::Vec3 nose = camera->WorldToScreenPoint(car + dl::Vec3{0, 0.4f, carLength * 0.5f}, s.w, s.h);
        const dl::Vec3 tail = camera->WorldToScreenPoint(car + dl::Vec3{0, 0.4f, -carLength * 0.5f}, s.w, s.h);
        const float pixels = std::hypot(nose.x - tail.x, nose.y - tail.y);
        std::printf("%s: car at %.2f of the height, road ahead %.1f, behind %.1f, to the sides %.1f units, car %.0f px\n",
                    s.name, fromTop, ahead, behind, side, pixels);
        EXPECT_NEAR(fromTop, 2.0f / 3.0f, 0.04f);
        EXPECT_GE(ahead, kAheadOverBehind * behind);
        EXPECT_GE(behind, kLeastBehind);
        EXPECT_GE(side, kLeastSideView);
        if (s.w == 1280 && s.h == 720) EXPECT_GE(pixels, kLeastCarPixels);
    }
}

}  // namespace
}  // namespace contenttest
