// Rotation conventions: a positive yaw turns +z toward +x; Euler order roll, pitch, yaw.
#include <gtest/gtest.h>

#include "engine/core/Math.h"

using namespace dl;

namespace {
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Math, YawTurnsForwardTowardRight) {
    ExpectNear(Quat::Euler(0, 90, 0) * Vec3::Forward(), Vec3::Right());
    // The car's full steering lock to the left.
    Vec3 f = Quat::Euler(0, -35, 0) * Vec3::Forward();
    EXPECT_LT(f.x, 0);
    EXPECT_GT(f.z, 0);
}

TEST(Math, EulerOrderIsRollThenPitchThenYaw) {
    Vec3 e{30, 60, 45};
    Quat q = Quat::Euler(e);
    // Products apply from right to left: the roll about forward acts first, then the pitch about
    // right, then the yaw about up.
    Quat composed = Quat::AngleAxis(60, Vec3::Up()) * Quat::AngleAxis(30, Vec3::Right()) *
                    Quat::AngleAxis(45, Vec3::Forward());
    ExpectNear(q * Vec3{1, 2, 3}, composed * Vec3{1, 2, 3});
}

TEST(Math, EulerAnglesRoundTrip) {
    const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {80, 190, 300}};
    for (Vec3 e : cases) {
        Vec3 back = Quat::Euler(e).EulerAngles();
        // Holds for any set of angles giving the same rotation; the next check also wants the same
        // numbers. Angles must therefore come back in 0 to 360: 350 as 350, not -10.
        ExpectNear(Quat::Euler(back) * Vec3{1, 2, 3}, Quat::Euler(e) * Vec3{1, 2, 3}, 1e-3f);
        ExpectNear(back, e, 1e-2f);
    }
}

TEST(Math, LookRotationAndInverse) {
    Vec3 dir = Vec3{3, 1, -2}.Normalized();
    Quat q = Quat::LookRotation(dir);
    ExpectNear(q * Vec3::Forward(), dir);
    EXPECT_NEAR((q * Vec3::Right()).y, 0, 1e-5f);  // no roll
    ExpectNear(q.Inverse() * (q * Vec3{1, 2, 3}), {1, 2, 3});
}

TEST(Math, ScalarHelpers) {
    // Zero counts as positive, so the result is never 0.
    EXPECT_EQ(Sign(0.0f), 1.0f);
    EXPECT_EQ(Sign(-0.5f), -1.0f);
    // The fraction is clamped to 0..1: 1.5 gives the end value 4, not 5.
    EXPECT_EQ(Lerp(2, 4, 1.5f), 4);
    EXPECT_EQ(Lerp(2, 4, -1), 2);
    // Takes the shorter way round: 10 - 350 = -340, plus 360 is 20. An exact half turn comes out
    // positive.
    EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(DeltaAngle(0, 180), 180);
}

TEST(Math, MatrixMatchesQuaternionAndInverts) {
    Quat q = Quat::Euler(20, 130, -15);
    Mat4 m = Mat4::TRS({1, 2, 3}, q, {2, 2, 2});
    // Scale applies first, then rotation, then translation: {1, 0, 0} becomes {2, 0, 0} before it
    // is turned and moved.
    ExpectNear(m.MultiplyPoint({1, 0, 0}), q * Vec3{2, 0, 0} + Vec3{1, 2, 3});
    ExpectNear(m.Inverse().MultiplyPoint(m.MultiplyPoint({4, 5, 6})), {4, 5, 6}, 1e-3f);
}
