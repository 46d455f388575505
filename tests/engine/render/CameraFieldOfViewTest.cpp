// The camera's minimum horizontal field of view: in a wide window the vertical
// field is the designer's, in a narrow one it grows until the sides are seen as
// wide as asked, and the projection (what is drawn and what screen points are
// reported) follows the field it chose.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "RenderTestSupport.h"

using namespace dl;

namespace {
float HorizontalOf(float verticalDegrees, float aspect) {
    return 2 * std::atan(std::tan(verticalDegrees * 0.5f * kDeg2Rad) * aspect) * kRad2Deg;
}
}  // namespace

class CameraFieldOfView : public dl::test::RenderTest {};

TEST_F(CameraFieldOfView, NarrowWindowsWidenTheVerticalFieldToKeepTheSidesInView) {
    SceneObject* o = world.CreateObject("Camera");
    auto* cam = o->AddComponent<Camera>();
    cam->fieldOfView = 55;
    cam->minHorizontalFieldOfView = 55;
    struct Case {
        int width, height;
        float vertical, horizontal;  // degrees
    };
    const Case cases[] = {
        {1280, 720, 55.0f, HorizontalOf(55, 16.0f / 9)},  // wide: the designer's field, sides wider than asked
        {1024, 768, 55.0f, HorizontalOf(55, 4.0f / 3)},
        {720, 720, 55.0f, 55.0f},                          // square: exactly at the minimum
        {540, 960, 2 * std::atan(std::tan(27.5f * kDeg2Rad) * 16 / 9) * kRad2Deg, 55.0f},  // portrait: grown
    };
    o->transform.SetPosition({0, 0, -10});
    for (const Case& c : cases) {
        const float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
        const float v = cam->VerticalFieldOfView(aspect);
        EXPECT_NEAR(v, c.vertical, 0.01f) << c.width << "x" << c.height;
        EXPECT_NEAR(HorizontalOf(v, aspect), c.horizontal, 0.01f) << c.width << "x" << c.height;
        // A point at the edge of the horizontal field lands on the window's right edge,
        // one at the edge of the vertical field on its top edge.
        const float side = 10 * std::tan(c.horizontal * 0.5f * kDeg2Rad);
        const float top = 10 * std::tan(c.vertical * 0.5f * kDeg2Rad);
        EXPECT_NEAR(cam->WorldToScreenPoint({side, 0, 0}, c.width, c.height).x, c.width, 0.05f);
        EXPECT_NEAR(cam->WorldToScreenPoint({0, top, 0}, c.width, c.height).y, c.height, 0.05f);
    }
}

TEST_F(CameraFieldOfView, WithoutAMinimumOrWithBadValuesTheFieldStaysUsable) {
    SceneObject* o = world.CreateObject("Camera");
    auto* cam = o->AddComponent<Camera>();
    cam->fieldOfView = 60;
    EXPECT_FLOAT_EQ(cam->VerticalFieldOfView(9.0f / 16), 60);  // no minimum: portrait sees less to the sides
    cam->minHorizontalFieldOfView = 500;                        // more than a lens can: capped below 180
    EXPECT_LT(cam->VerticalFieldOfView(0.25f), 180);
    EXPECT_GE(cam->VerticalFieldOfView(0.25f), 60);
    for (float aspect : {0.0f, -1.0f, NAN, INFINITY}) EXPECT_FLOAT_EQ(cam->VerticalFieldOfView(aspect), 60) << aspect;
    const Mat4 p = cam->ProjectionMatrix(NAN);
    for (float m : p.m) EXPECT_TRUE(std::isfinite(m));
}
