// The car's plane rotations: their sense (positive turns +x toward +z, a heading
// to the left), the dropped height, the pivot, and sign(0) counting as positive.
#include <gtest/gtest.h>

#include "game/car/Helpers.h"

namespace {
void ExpectNear(dl::Vec3 actual, dl::Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}
}  // namespace

TEST(HelpersTest, RotateTurnsPlusXTowardPlusZAndDropsHeight) {
    struct Case {
        dl::Vec3 v;
        float degrees;
        dl::Vec3 expected;
    } cases[] = {
        {{1, 0, 0}, 90, {0, 0, 1}},
        {{0, 0, 1}, 90, {-1, 0, 0}},   // forward turns to the left
        {{0, 0, 1}, -90, {1, 0, 0}},
        {{0, 7, 2}, 180, {0, 0, -2}},  // y is dropped, not carried
        {{3, 0, 0}, 0, {3, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        ExpectNear(Helpers::Rotate(c.v, c.degrees), c.expected);
    }
    const dl::Vec2 r = Helpers::Rotate(dl::Vec2{1, 0}, 90);
    EXPECT_NEAR(r.x, 0, 1e-6f);
    EXPECT_NEAR(r.y, 1, 1e-6f);
}

TEST(HelpersTest, RotateAroundPivotLandsAtThePivotsHeight) {
    ExpectNear(Helpers::RotateAroundPivot(dl::Vec3{5, 3, 0}, dl::Vec3{4, -1, 0}, 90), {4, -1, 1});
    const dl::Vec2 p = Helpers::RotateAroundPivot(dl::Vec2{2, 1}, dl::Vec2{1, 1}, 180);
    EXPECT_NEAR(p.x, 0, 1e-6f);
    EXPECT_NEAR(p.y, 1, 1e-6f);
}

TEST(HelpersTest, SameSignCountsZeroAsPositive) {
    struct Case {
        float f, other;
        bool same;
    } cases[] = {{0, 1, true}, {0, -1, false}, {-0.5f, 0, false}, {-2, -3, true}, {0, 0, true}, {-0.0f, 2, true}};
    for (const Case& c : cases) EXPECT_EQ(Helpers::IsSameSign(c.f, c.other), c.same) << c.f << " " << c.other;
}
