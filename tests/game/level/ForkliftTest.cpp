// Forklifts: the 20-unit path in 200 frames, the eased turn that snaps within 5°
// of its end, and whole round trips for forklifts placed at any yaw, on their own
// or inside a rotated stage, where yaws read back from the transform lie in [0, 360).
#include <gtest/gtest.h>

#include <cmath>

#include "game/level/ForkliftMove.h"
#include "tests/game/level/LevelFixture.h"

namespace leveltest {
namespace {

// Follows forklifts frame by frame through the cycle of driving out, turning, driving back and
// turning again. Positions and yaws are set in local space, and a test that changes the path,
// speed or smoothing does so before the first Step, because that frame already checks the values
// and moves the forklift. The end of a turn is recognised by turn180 being true after one frame
// and false after the next. Driving advances by a fixed distance a frame and turning by a share of
// the remaining angle, so the expected frame counts can be worked out exactly.
class ForkliftTest : public LevelFixture {
protected:
    ForkliftMove* PlaceForklift(dl::Vec3 localPosition, float yaw, dl::SceneObject* parent = nullptr) {
        dl::SceneObject* o = world->Instantiate("pickups/Forklift", {}, dl::Quat::Identity(), parent);
        // A fatal gtest assertion can only be used in a function returning void, so the failure is
        // recorded here and null is returned for the caller to check.
        if (!o) {
            ADD_FAILURE() << "the forklift template did not load";
            return nullptr;
        }
        // The local setters give the same path numbers with and without a parent. A local yaw of
        // 240 under a stage at yaw 30, for example, is a world yaw of 270.
        o->transform.SetLocalPosition(localPosition);
        o->transform.SetLocalEulerAngles({0, yaw, 0});
        return o->GetComponent<ForkliftMove>();
    }
    // Compares angles around the circle, so a target beyond 360 needs no wrapping by the caller:
    // 630 and 270 have a gap of 0.
    static float YawGap(float a, float b) { return std::fabs(dl::DeltaAngle(a, b)); }
};

TEST_F(ForkliftTest, CoversItsPathIn200FramesAndTurnsFromTheNextFrame) {
    ForkliftMove* f = PlaceForklift({3, 0, 5}, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f->moveForward, 20);
    EXPECT_FLOAT_EQ(f->speedX, 0.1f);
    EXPECT_FLOAT_EQ(f->smooth, 2);
    Step(199);  // the first frame starts it and moves it too
    EXPECT_FALSE(f->turn180);
    // A tolerance is needed because 199 additions of 0.1 gather rounding error. At the end of the
    // path none may remain: the position must then equal 5 + 20 = 25 exactly.
    EXPECT_NEAR(f->runningPosX, 19.9f, 1e-3f);
    Step();
    EXPECT_TRUE(f->turn180) << "the end is reached on frame 200";
    EXPECT_FLOAT_EQ(f->runningPosX, 20);
    EXPECT_EQ(f->GetTransform().LocalPosition(), (dl::Vec3{3, 0, 25}));
    EXPECT_EQ(f->targetAngles, (dl::Vec3{0, 180, 0}));
    EXPECT_FLOAT_EQ(f->GetTransform().EulerAngles().y, 0) << "not turned yet";
    Step();
    EXPECT_EQ(f->GetTransform().LocalPosition(), (dl::Vec3{3, 0, 25})) << "turning does not move it";
    EXPECT_GT(f->GetTransform().EulerAngles().y, 0);
}

TEST_F(ForkliftTest, TheTurnEasesTowardsItsEndAndSnapsWithin5Degrees) {
    ForkliftMove* f = PlaceForklift({}, 0);
    Step(200);
    ASSERT_TRUE(f->turn180);
    // Each frame covers 2/60 of what is left: 180 x (29/30)^k drops below 5° after
    // k = 106 eased frames, and frame 107 of the turn snaps to the target.
    float left = 180;
    int frames = 0;
    while (f->turn180 && frames < 1000) {
        Step();
        ++frames;
        // The snap frame covers all of the remaining angle and does not follow the 29/30 ratio, so
        // it is counted but not measured.
        if (!f->turn180) break;
        const float now = YawGap(f->GetTransform().EulerAngles().y, 180);
        EXPECT_NEAR(now, left * (29.0f / 30.0f), 0.01f) << "frame " << frames;
        // The next frame is compared with the measured angle, so small errors do not add up over
        // the turn. The values run 180, 174, 168.2 and so on, down to about 4.95 after frame 106.
        left = now;
    }
    EXPECT_EQ(frames, 107);
    EXPECT_LT(left, 5.0f);
    EXPECT_GT(left, 4.5f);
    EXPECT_NEAR(f->GetTransform().EulerAngles().y, 180, 1e-3f) << "snapped to the target";
    EXPECT_FALSE(f->directionRight);
    const float before = f->runningPosX;
    Step();
    EXPECT_LT(f->runningPosX, before) << "then it drives back";
}

TEST_F(ForkliftTest, RoundTripsEndBothTurnsAtAnyYaw) {
    struct Case {
        const char* name;
        float yaw;
        // A negative value marks the absence of a parent because 0 is a real stage yaw with a case
        // of its own.
        float parentYaw;  // < 0: no parent
    } cases[] = {
        {"yaw 0", 0, -1},
        {"yaw 180", 180, -1},
        {"yaw 270", 270, -1},
        {"yaw -90", -90, -1},
        {"yaw 0 in a stage at yaw 90", 0, 90},
        {"yaw 240 in a stage at yaw 30 (world 270)", 240, 30},
        {"yaw -90 in a stage at yaw 0", -90, 0},
        {"yaw 45 in a stage at yaw 200", 45, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dl::SceneObject* stage = nullptr;
        if (c.parentYaw >= 0) {
            stage = world->CreateObject("stage1");
            stage->transform.SetPosition({10, 0, -4});
            stage->transform.SetEulerAngles({0, c.parentYaw, 0});
        }
        ForkliftMove* f = PlaceForklift({1, 0, 2}, c.yaw, stage);
        ASSERT_NE(f, nullptr);
        Step();
        dl::Transform& t = f->GetTransform();
        // Read back after the first frame, so a placed yaw of -90 appears as 270. The turns are
        // then expected at 450 and 630, which YawGap treats as 90 and 270.
        const float startYaw = t.EulerAngles().y;
        // Out (200 frames), turn (107), back (200), turn (107): 614 frames.
        int turnsEnded = 0;
        // Starts at 1 because the Step above already moved the forklift and belongs to the 614.
        int frames = 1;
        bool turning = false;
        while (turnsEnded < 2 && frames < 2000) {
            Step();
            ++frames;
            // turning still holds the state after the previous frame, so this is true only on the
            // frame that finishes a turn.
            if (turning && !f->turn180) {
                ++turnsEnded;
                EXPECT_LT(YawGap(t.EulerAngles().y, startYaw + 180.0f * turnsEnded), 1e-2f)
                    << "turn " << turnsEnded << " ends half a turn further";
            }
            turning = f->turn180;
        }
        EXPECT_EQ(turnsEnded, 2) << "a turn never ended";
        EXPECT_EQ(frames, 614);
        EXPECT_TRUE(f->directionRight);
        EXPECT_LT(dl::Vec3::Distance(t.LocalPosition(), {1, 0, 2}), 1e-3f) << "back at the start";
        Step(100);
        // 100 frames of 0.1 add 10 to the starting 2, giving 12 at every yaw in the table. The
        // path follows the parent's axis, not the direction the forklift faces.
        EXPECT_NEAR(t.LocalPosition().z, 2 + 100 * 0.1f, 1e-3f) << "out again along the parent's z";
        EXPECT_NEAR(t.LocalPosition().x, 1, 1e-4f);
        world->Destroy(stage ? stage : &f->Object());
        Step();
    }
}

TEST_F(ForkliftTest, OnlyValuesThatAreNoNumbersAreReplacedTheRestAreTheDesigners) {
    struct Case {
        const char* name;
        float moveForward, speedX, smooth;
        // A negative path length is reported just like a value that is not a number, whereas a
        // negative speed or smoothing is kept and has a meaning.
        const char* field;  // named in the error; null: kept as given
        bool shuttles;      // goes out and comes back to its start twice
    } cases[] = {
        {"standing forklift", 20, 0, 2, nullptr, false},
        {"reversed forklift", 20, -0.1f, 2, nullptr, false},
        {"a turn that never ends", 20, 0.1f, 0, nullptr, false},
        {"a turn the other way", 20, 0.1f, -1, nullptr, false},
        {"speed not a number", 20, std::nanf(""), 2, "speedX", true},
        {"infinite smoothing", 20, 0.1f, INFINITY, "smooth", true},
        {"negative path length", -5, 0.1f, 2, "moveForward", true},
        {"path length not a number", std::nanf(""), 0.1f, 2, "moveForward", true},
        {"a forklift that only turns on the spot", 0, 0.1f, 2, nullptr, true},
        {"short, fast and quick to turn", 4, 0.5f, 10, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        ForkliftMove* f = PlaceForklift({}, 0);
        f->moveForward = c.moveForward;
        f->speedX = c.speedX;
        f->smooth = c.smooth;
        Step();
        if (c.field) {
            // Fatal on purpose: the lines below read errors[0], which must exist.
            ASSERT_EQ(ErrorCount(), 1);
            EXPECT_NE(errors[0].find("ForkliftMove on \"Forklift\""), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find(c.field), std::string::npos) << errors[0];
        } else {
            EXPECT_EQ(ErrorCount(), 0);
            EXPECT_EQ(f->speedX, c.speedX);
            EXPECT_EQ(f->smooth, c.smooth);
        }
        // The replacement values are not fixed here. Whatever is chosen has to be finite, and the
        // path length must not be negative.
        EXPECT_TRUE(std::isfinite(f->moveForward) && f->moveForward >= 0);
        EXPECT_TRUE(std::isfinite(f->speedX));
        EXPECT_TRUE(std::isfinite(f->smooth));
        if (c.speedX == 0) {
            Step(100);
            EXPECT_LT(f->GetTransform().LocalPosition().Magnitude(), 1e-6f) << "it stands where it was placed";
        }
        if (c.speedX < 0) {
            Step(100);
            // The Step that checked the values also moved the forklift, so 101 frames have passed:
            // 101 x -0.1 = -10.1.
            EXPECT_NEAR(f->GetTransform().LocalPosition().z, 101 * c.speedX, 1e-3f) << "it drives backwards";
        }
        if (c.shuttles) {
            int turnsEnded = 0;
            bool turning = false;
            // The shortest moving case needs 4 / 0.5 = 8 frames a leg. Its turn covers 10/60 of
            // the rest each frame, falls below 5° after 20 and snaps on frame 21.
            for (int i = 0; i < 2000 && turnsEnded < 2; ++i) {
                Step();
                if (turning && !f->turn180) ++turnsEnded;
                turning = f->turn180;
            }
            EXPECT_EQ(turnsEnded, 2);
            EXPECT_LT(f->GetTransform().LocalPosition().Magnitude(), 1e-3f);
        }
        world->Destroy(&f->Object());
        Step();
    }
}

}  // namespace
}  // namespace leveltest
