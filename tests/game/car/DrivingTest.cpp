// The driving feel in numbers: how the drift angle grows, saturates, reverses and
// straightens; the circle's radius and the car staying on it; changes of side; the
// initial drift and its restart window; coasting after a win and the celebration;
// burning; and the accessors the step relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/DebugLines.h"
#include "game/car/Helpers.h"
#include "tests/game/car/CarFixture.h"

namespace {

// A stretch of frames during which the two steering flags do not change.
struct Phase {
    bool left, right;
    int frames;
};

class DrivingTest : public CarFixture {
protected:
    // Plays the phases in order. The flags of the last phase stay set afterwards, so a later Step
    // goes on with the same steering; several tests depend on this.
    void Run(const std::vector<Phase>& phases) {
        for (const Phase& p : phases) {
            Steer(p.left, p.right);
            Step(p.frames);
        }
    }
    // The radius shrinks in a straight line from MaxRadius at angle 0 to MinRadius at MaxAngle.
    // The sign of the angle is dropped, so left and right drifts of equal size get equal circles.
    float ExpectedRadius() const {
        return dl::Lerp(car->MaxRadius, car->MinRadius, std::fabs(car->angle) / car->MaxAngle);
    }
    // Which side of the car (heading about +z) the circle's centre is on: -1 left, +1 right.
    float CentreSide() const { return dl::Sign(car->driftCircleCenter->x - car->Position().x); }
};

// Frames last 1/60 s, so L(30) holds left for half a second.
constexpr Phase L(int frames) { return {true, false, frames}; }
constexpr Phase R(int frames) { return {false, true, frames}; }
constexpr Phase N(int frames) { return {false, false, frames}; }

}  // namespace

TEST_F(DrivingTest, AngleGrowsReversesAndStraightensWithinItsLimits) {
    // The crossing case in numbers: 45 frames left give 15 degrees. Right then takes off 0.667 a
    // frame, leaving 0.333 after 22 frames and -0.333 after the 23rd. The last 7 frames add 0.333
    // each, which ends at -2.667.
    struct Case {
        const char* name;
        std::vector<Phase> phases;
        float angle;
    } cases[] = {
        {"left grows at 20 deg/s", {L(30)}, 10},
        {"left stops at MaxAngle", {L(90)}, 20},
        {"right mirrors left", {R(30)}, -10},
        {"both held behave as left", {{true, true, 30}}, 10},
        {"against the drift at twice the rate", {L(90), R(15)}, 10},
        {"across zero, then at the normal rate", {L(45), R(30)}, -2.6666667f},
        {"release straightens at 100 deg/s", {L(90), N(6)}, 10},
        {"release ends at 0 without crossing it", {L(90), N(12)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The initial drift is off in a car from SpawnDrivingCar. It would scale the turning rate
        // in the first frames and upset these angles.
        ASSERT_TRUE(SpawnDrivingCar());
        Run(c.phases);
        EXPECT_NEAR(car->angle, c.angle, 1e-3f);
        EXPECT_LE(std::fabs(car->angle), car->MaxAngle);
    }
}

TEST_F(DrivingTest, LeftWinsOverRight) {
    ASSERT_TRUE(SpawnDrivingCar());
    Run({{true, true, 20}});
    EXPECT_GT(car->angle, 0);
    EXPECT_EQ(car->CurrentInputState(), InputState::TurningLeft);
    EXPECT_LT(CentreSide(), 0);
}

TEST_F(DrivingTest, RadiusFollowsTheAngleAndTheCarStaysOnItsCircle) {
    ASSERT_TRUE(SpawnDrivingCar());
    Steer(true, false);
    float firstRadius = 0;
    for (int frame = 0; frame < 90; ++frame) {
        Step();
        EXPECT_EQ(car->GetTransform().Position(), car->Position()) << "mPosition is what was written";
        // The angle gains a third of a degree per frame, so for roughly the first three frames it
        // has not passed the threshold of 1 and there is no circle to measure.
        if (!car->driftCircleCenter) {
            EXPECT_LE(std::fabs(car->angle), car->MinAngleRequiredToDrift) << frame;
            continue;
        }
        const float r = ExpectedRadius();
        // Zero stands for "no circle seen yet"; the first radius is the widest, as the angle has
        // only just passed the threshold.
        if (firstRadius == 0) {
            firstRadius = r;
            EXPECT_LT(CentreSide(), 0) << "a left drift circles a point on the left";
        }
        // The tolerance scales with the radius: about 0.09 on the first wide circle, but 0.004 at
        // full angle.
        EXPECT_NEAR(dl::Vec3::Distance(car->Position(), *car->driftCircleCenter), r, 1e-3f * r) << frame;
    }
    EXPECT_GT(firstRadius, 90);
    EXPECT_LT(firstRadius, 100);
    EXPECT_FLOAT_EQ(ExpectedRadius(), 4);

    // At full angle the car runs RotatingSpeed degrees' worth of arc a second, whatever r.
    const dl::Vec3 before = car->Position();
    Step();
    // 100 degrees are 1.745 radians, so one frame covers about 0.029 units. The measured distance
    // is a chord, which at radius 4 is as good as equal to the arc.
    EXPECT_NEAR(dl::Vec3::Distance(before, car->Position()), 100 * dl::kDeg2Rad * kDt, 1e-4f);
    // The body points `angle` degrees into the turn from the travel direction.
    const dl::Vec3 facing = car->GetTransform().Forward();
    const dl::Vec3 inward = Helpers::Rotate(car->Forward(), car->angle);
    EXPECT_NEAR(dl::Vec3::Dot(facing, inward), 1, 1e-4f);
}

TEST_F(DrivingTest, OnlyAnAngleAboveTheThresholdRunsOnACircle) {
    struct Case {
        float angle;
        bool onCircle;
    } cases[] = {{1.0f, false}, {1.01f, true}, {-1.0f, false}, {-1.01f, true}};
    // The comparison is strict: exactly 1 degree on either side still drives straight, and 1.01 is
    // enough for a circle.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        ASSERT_TRUE(SpawnDrivingCar());
        Step();  // the first driving frame ends the initial drift
        car->TurningSpeed = 0;  // a held input then keeps the angle where it is
        car->angle = c.angle;
        // The held side must match the sign of the angle. With no input the car would straighten
        // at its own rate, which TurningSpeed = 0 does not stop.
        Steer(c.angle > 0, c.angle < 0);
        const dl::Vec3 before = car->Position();
        Step();
        EXPECT_EQ(car->driftCircleCenter.has_value(), c.onCircle);
        if (!c.onCircle) EXPECT_NEAR(car->Position().z - before.z, car->mSpeed * kDt, 1e-5f) << "straight ahead";
    }
}

TEST_F(DrivingTest, AChangeOfSideStartsANewCircle) {
    // One frame takes the angle from its start to full lock. An old circle lies behind
    // and to the left: kept, its centre slides along the line to it; dropped, the new
    // centre is placed square to the travel direction.
    struct Case {
        const char* name;
        float startAngle;
        bool pressLeft;
        bool kept;
    } cases[] = {
        {"left to right", 20, false, false},
        {"zero to negative counts as a change", 0, false, false},
        {"zero to positive keeps the circle", 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SpawnDrivingCar());
        Step();
        car->angle = c.startAngle;
        // This centre is 4.24 away while full lock needs a radius of 4. If kept, it slides along
        // the diagonal to about (-2.83, 0, -2.83) from the car.
        car->driftCircleCenter = car->Position() + dl::Vec3{-3, 0, -3};
        // That is 20 degrees a frame. From 0 one frame reaches 20; from 20 against the drift the
        // rate doubles to 40 and ends at -20. Every case therefore finishes at full lock with
        // radius 4.
        car->TurningSpeed = 20 * 60;
        Steer(c.pressLeft, !c.pressLeft);
        const dl::Vec3 from = car->Position();
        Step();
        ASSERT_TRUE(car->driftCircleCenter);
        // Measured from where the car stood before the step, because the centre is placed relative
        // to that position and the car then moves along the circle.
        const dl::Vec3 offset = *car->driftCircleCenter - from;
        EXPECT_NEAR(offset.Magnitude(), 4, 1e-3f);
        if (c.kept) {
            EXPECT_NEAR(offset.x, offset.z, 1e-3f);
            EXPECT_LT(offset.x, 0);
        } else {
            // A dropped circle leaves no trace of the diagonal: the new centre is 4 units straight
            // to the side being steered to.
            EXPECT_NEAR(offset.x, c.pressLeft ? -4 : 4, 1e-3f);
            EXPECT_NEAR(offset.z, 0, 1e-3f);
        }
    }
}

TEST_F(DrivingTest, InitialDriftRestartsOnlyEarlyInTheCarsLife) {
    struct Case {
        const char* name;
        int idleFrames;  // driving frames without input before the press
        bool initialDrift;
    } cases[] = {
        {"pressed on the first frame", 0, true},
        {"pressed after 0.5 s", 30, true},
        {"pressed after 1 s", 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The car is spawned by hand here because SpawnDrivingCar would turn the initial drift
        // off.
        game->gameState = GameState::MainMenu;
        ASSERT_TRUE(SpawnCar());
        Step();
        Play();
        Run({N(c.idleFrames)});
        if (c.idleFrames > 0) EXPECT_FALSE(car->doingInitDrifting) << "a frame without input ends it";
        Run({L(1)});
        EXPECT_EQ(car->doingInitDrifting, c.initialDrift);
        // The press frame counts as driving time too. After 30 idle frames that is 31/60 = 0.517
        // s, so the drift's timer should read 3 * 0.517 + 0.017 = 1.567.
        const float driftTimer = (c.idleFrames + 1) * kDt;
        if (c.initialDrift) {
            // A restart begins three times as far in as the car has driven.
            const float timer = (c.idleFrames > 0 ? driftTimer * 3 : 0) + kDt;
            EXPECT_NEAR(car->initDriftingTimer, timer, 1e-4f);
            const float k = dl::Lerp(car->InitDriftInitialSpeed, 1, timer / car->InitDriftingLenghtInSeconds);
            // The turning rate is scaled by a factor that moves from InitDriftInitialSpeed to 1
            // over the initial drift, so a restart further in turns at a rate closer to normal.
            EXPECT_NEAR(car->angle, k * kDt * car->TurningSpeed, 1e-4f);
            EXPECT_EQ(car->CurrentInputState(), InputState::None) << "the initial drift leaves prevState alone";
        } else {
            EXPECT_NEAR(car->angle, kDt * car->TurningSpeed, 1e-4f);
            EXPECT_EQ(car->CurrentInputState(), InputState::TurningLeft);
        }
    }
}

TEST_F(DrivingTest, InitialDriftEasesItsRadiusAndEndsAfterItsLength) {
    game->gameState = GameState::ReadyToPlay;
    ASSERT_TRUE(SpawnCar());
    Step();
    Steer(true, false);
    Step();  // the press starts play; this frame already drives
    ASSERT_EQ(game->gameState, GameState::Playing);
    int onCircle = 0;
    // The bound on the timer ends the loop if the flag is not cleared, so the test fails below
    // instead of running on.
    while (car->doingInitDrifting && car->initDriftingTimer < 4) {
        if (car->driftCircleCenter) {
            ++onCircle;
            const float t = dl::Clamp01(car->initDriftingTimer / car->InitDriftingLenghtInSeconds);
            // During the initial drift the radius depends on elapsed time alone, not on the angle
            // as in ExpectedRadius.
            const float r = dl::Lerp(car->InitDriftingRadius, car->MinRadius, t);
            EXPECT_NEAR(dl::Vec3::Distance(car->Position(), *car->driftCircleCenter), r, 1e-3f);
        }
        Step();
    }
    // Guards against a loop that hardly ever had a circle and so checked almost nothing.
    EXPECT_GT(onCircle, 100);
    EXPECT_FALSE(car->doingInitDrifting);
    EXPECT_NEAR(car->initDriftingTimer, car->InitDriftingLenghtInSeconds, 2 * kDt);
    EXPECT_EQ(car->CurrentInputState(), InputState::TurningLeft) << "steering takes over";
}

TEST_F(DrivingTest, APressInTheMenuOnlyReadiesTheGame) {
    game->gameState = GameState::MainMenu;
    ASSERT_TRUE(SpawnCar());
    Step();
    const dl::Vec3 start = car->Position();
    Steer(true, false);
    Step();
    EXPECT_EQ(game->gameState, GameState::ReadyToPlay);
    EXPECT_EQ(car->Position(), start);
    // The button is still held from before. The same press that readied the game now starts play,
    // and this frame already moves the car.
    Step();
    EXPECT_EQ(game->gameState, GameState::Playing);
    EXPECT_NE(car->Position(), start);
}

TEST_F(DrivingTest, WinCoastingFadesAndLaunchesTheCelebrationOnce) {
    std::string error;
    // A bare object with a name is all the celebration needs to spawn here, and the name is what
    // standCount looks for.
    auto stand = dl::TemplateLibrary::Parse("test/Stand", R"({"name": "Stand"})", "test/Stand.json", error);
    ASSERT_TRUE(stand) << error;
    world->Templates().Add(std::move(stand));
    game->celebrationStandTemplate.name = "test/Stand";
    auto standCount = [&] {
        int n = 0;
        for (dl::SceneObject* o : world->Objects()) n += o->Name() == "Stand" && !o->DestroyPending();
        return n;
    };

    ASSERT_TRUE(SpawnDrivingCar());
    Run({L(90)});
    game->ChangeGameState(GameState::Success);
    std::vector<float> travel;
    for (int frame = 0; frame < 120; ++frame) {
        const dl::Vec3 before = car->Position();
        Step();
        // Entry i is the movement of frame i + 1 after the win. Entry 29 against entry 0 should
        // therefore give (1 - 0.5) / (1 - 1/60), about 0.508.
        travel.push_back(dl::Vec3::Distance(before, car->Position()));
        // After 51 frames, 0.85 s, the fade is still at 0.15. It reaches 0.1 at 0.9 s, a few
        // frames later.
        if (frame == 50) EXPECT_EQ(standCount(), 0) << "not before the fade reaches 0.1";
    }
    // The loop runs for two seconds, well past the launch, so a celebration started again on later
    // frames would be counted here.
    EXPECT_EQ(standCount(), 1);
    EXPECT_TRUE(car->successCelebrationStarted);
    EXPECT_GT(car->angle, 0) << "left was held at the win: the car keeps drifting left";
    // The circle motion fades linearly over TimeToMoveAfterSuccess ...
    EXPECT_NEAR(travel[29] / travel[0], (1 - 30 * kDt) / (1 - kDt), 0.01f);
    // ... and the launched celebration freezes the car.
    EXPECT_EQ(travel.back(), 0);
}

TEST_F(DrivingTest, StageSuccessCoastsOnlyWhenTheStageIsComplete) {
    struct Case {
        int collected, target;
        bool moves;
    } cases[] = {{5, 5, true}, {4, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collected);
        ASSERT_TRUE(SpawnDrivingCar());
        Run({L(60)});
        game->collectedCoinsInStage = c.collected;
        game->currentStageCoinTarget = c.target;
        game->ChangeGameState(GameState::StageSuccess);
        const dl::Vec3 before = car->Position();
        // Steering is released, so any movement comes from coasting and not from a held button.
        Run({N(10)});
        EXPECT_EQ(car->Position() != before, c.moves);
        EXPECT_FALSE(car->successCelebrationStarted) << "only a won level celebrates";
    }
}

TEST_F(DrivingTest, BurningCostsAFixedAmountPerFrameUntilTheWreck) {
    struct Case {
        GameState state;
        float health;
        int frames;
        float expected;
    } cases[] = {
        {GameState::Playing, 1, 10, 0.99f},
        {GameState::Success, 1, 10, 1},
        {GameState::Playing, 0.0025f, 2, 0.0005f},
    };
    // Burning takes 0.001 a frame while playing and nothing after a win. The last row must stay
    // last: it leaves 0.0005, less than one more frame costs, and the step after the loop uses
    // that same car.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        ASSERT_TRUE(SpawnDrivingCar());
        game->gameState = c.state;
        game->carHealth = c.health;
        car->amIOnFire = true;
        Step(c.frames);
        EXPECT_NEAR(game->carHealth, c.expected, 1e-5f);
        EXPECT_FALSE(car->carDestructionAlreadyHandled);
    }
    // The next frame burns it down: health stays exactly 0 and the car is wrecked.
    Step();
    // The subtraction would give -0.0005, so exactly 0 shows that health is held at its lower
    // limit.
    EXPECT_EQ(game->carHealth, 0);
    EXPECT_TRUE(car->carDestructionAlreadyHandled);
    EXPECT_EQ(game->gameState, GameState::Failed);
    const dl::Vec3 at = car->Position();
    Step(5);
    EXPECT_EQ(car->Position(), at);
}

TEST_F(DrivingTest, SteeringKeysSlowTheCarAndReleasingAcceleratesAgain) {
    ASSERT_TRUE(SpawnDrivingCar());
    Run({N(60)});
    EXPECT_FLOAT_EQ(car->mSpeed, 15);
    dl::Input::Get().SetKey(dl::Key::A, true);
    // Speed() itself moves the speed on by one frame: no Step runs between these reads, yet the
    // value drops to 7.5 and then rises by 0.5 to 8. An extra call would shift the numbers.
    EXPECT_FLOAT_EQ(car->Speed(), 7.5f);
    dl::Input::Get().SetKey(dl::Key::A, false);
    EXPECT_FLOAT_EQ(car->Speed(), 7.5f + 15 * kDt / 0.5f);
}

TEST_F(DrivingTest, AFacingChangeAbove55DegreesIsReportedAndApplied) {
    struct Case {
        float degrees;
        int reports;
    } cases[] = {{50, 0}, {60, 1}, {-120, 1}};
    ASSERT_TRUE(SpawnDrivingCar());
    int reported = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const dl::Vec3 from = car->GetTransform().Forward();
        const dl::Vec3 to = Helpers::Rotate(from, c.degrees);
        car->SetRotation(to);
        // ErrorCount adds up over the whole test, so the expected total grows along with it: 0, 1,
        // then 2. The last case shows that the size of the turn counts, not its direction.
        reported += c.reports;
        EXPECT_EQ(ErrorCount("???"), reported);
        EXPECT_NEAR(dl::Vec3::Dot(car->GetTransform().Forward(), to.Normalized()), 1, 1e-5f);
    }
}

TEST_F(DrivingTest, DebugViewDrawsTheCircleInAHundredSegments) {
    ASSERT_TRUE(SpawnDrivingCar());
    car->DrawDebug = true;
    Run({L(60)});
    // Lines from the earlier frames are cleared so that the count covers a single frame.
    dl::DebugLines::Clear();
    Step();
    std::vector<dl::DebugLine> lines;
    dl::DebugLines::Live(lines);
    ASSERT_EQ(lines.size(), 102u) << "100 circle segments, the heading ray and the line to the centre";
    const dl::Vec3 centre = *car->driftCircleCenter;
    const float r = ExpectedRadius();
    // The circle is drawn from the point straight ahead in +z, in steps of 3.6 degrees, so segment
    // 99 must end where segment 0 began.
    EXPECT_NEAR(dl::Vec3::Distance(lines[0].start, centre + dl::Vec3{0, 0, r}), 0, 1e-4f);
    EXPECT_NEAR(dl::Vec3::Distance(lines[99].end, lines[0].start), 0, 1e-3f) << "the circle closes";
}
