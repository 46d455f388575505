// The simple drift controller: speed toward cruising and drifting speeds, the
// turning speed building up, the drift angle growing and straightening, the key
// edges (which wins, what resets), the heading turning to the held side, and a
// skid trail on every wheel every frame.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/car/ControlCarDrift.h"
#include "game/effects/SkidMarks.h"

namespace {
// The rates below are per second and become steps per frame through this: 15 units/s² is 0.25 a
// frame, 300°/s² is 5°/s a frame.
constexpr float kDt = 1.0f / 60;

// Runs the controller in a bare world without the game's own fixture: one body, four wheels and a
// marks object, which the car is never handed directly.
class ControlCarDriftTest : public ::testing::Test {
protected:
    void SetUp() override {
        dl::Log::SetEchoToStderr(false);
        logToken = dl::Log::AddListener([this](std::string_view text, bool) { lines.emplace_back(text); });
        marksObject = world.CreateObject("Skidmarks");
        marks = marksObject->AddComponent<SkidMarks>();
        carObject = world.CreateObject("Car");
        body = world.CreateObject("Body", carObject);
        for (int i = 0; i < 4; ++i) {
            dl::SceneObject* w = world.CreateObject("Wheel" + std::to_string(i), carObject);
            // Wheels 0 and 1 are the front left and right, 2 and 3 the rear left and right, with
            // +z forward and +x right.
            w->transform.SetLocalPosition({i % 2 ? 0.8f : -0.8f, 0.3f, i < 2 ? 1.2f : -1.2f});
            wheels.push_back(w);
        }
        car = carObject->AddComponent<ControlCarDrift>();
        car->carbody = body;
        for (auto* w : wheels) car->Wheels.emplace_back(w);
        // This is the car's first frame, and tests that count frames from rest must include it.
        Step();
    }
    void TearDown() override {
        // The listener captures this fixture, so it must be gone before the fixture is destroyed.
        dl::Log::RemoveListener(logToken);
        dl::Log::SetEchoToStderr(true);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // The input frame begins before the world steps, so a key changed between two Step
            // calls shows up as one edge in the next frame.
            dl::Input::Get().BeginFrame();
            world.Step(kDt);
        }
    }
    void Key(dl::Key k, bool down) { dl::Input::Get().SetKey(k, down); }
    // The result lies between -180 and 180, so the difference of two headings may jump by 360 and
    // has to be wrapped before it is compared.
    float Heading() const {
        const dl::Vec3 f = carObject->transform.Forward();
        return std::atan2(f.x, f.z) * 180 / 3.14159265f;  // positive toward +x (right)
    }

    dl::World world;
    dl::SceneObject* marksObject = nullptr;
    SkidMarks* marks = nullptr;
    dl::SceneObject* carObject = nullptr;
    dl::SceneObject* body = nullptr;
    std::vector<dl::SceneObject*> wheels;
    ControlCarDrift* car = nullptr;
    std::vector<std::string> lines;
    int logToken = -1;
};
}  // namespace

TEST_F(ControlCarDriftTest, SpeedRisesToCruiseAndFallsToTheDriftingSpeedWhileAKeyIsHeld) {
    Step(99);  // 100 frames at 15 units/s²: 25 in 1.67 s
    EXPECT_FLOAT_EQ(car->currentCarSpeed, 25);
    const float z = carObject->transform.Position().z;
    Step(60);
    EXPECT_NEAR(carObject->transform.Position().z - z, 25, 1e-2) << "straight ahead at cruising speed";
    Key(dl::Key::A, true);
    Step(30);
    EXPECT_NEAR(car->currentCarSpeed, 25 - 15 * 0.5f, 1e-3);
    // The fall from 25 to 12 takes 13 / 0.25 = 52 frames, so the last 8 of these 60 check that the
    // speed holds.
    Step(30);
    EXPECT_FLOAT_EQ(car->currentCarSpeed, 12) << "13 units down at 15 units/s², then held there";
    Key(dl::Key::A, false);
    Step(60);
    EXPECT_NEAR(car->currentCarSpeed, 25, 1e-3);
}

TEST_F(ControlCarDriftTest, TurningSpeedBuildsUpAndTheHeadingTurnsToTheHeldSide) {
    struct Case {
        dl::Key key;
        float sign;  // of the heading change and the drift angle
    } cases[] = {{dl::Key::A, -1}, {dl::Key::D, 1}};
    for (const Case& c : cases) {
        // Taken anew for each key, because the second case starts from the heading the first one
        // left.
        const float before = Heading();
        Key(c.key, true);
        Step(30);
        EXPECT_NEAR(car->currentCarTurningSpeed, 150, 1e-2) << "300°/s² for half a second";
        // At 5°/s a frame the cap of 220 is reached on frame 44 of the 60.
        Step(30);
        EXPECT_FLOAT_EQ(car->currentCarTurningSpeed, 220) << "capped";
        // 0.5 s building up to 150 (37.5°) plus 0.5 s that reach and hold 220.
        float turned = std::remainder(Heading() - before, 360.0f);
        // The turn comes to about 139° (37.5 + 43 + 59), below the 180° at which the wrapped
        // difference would change sign.
        EXPECT_GT(c.sign * turned, 100) << "a left key turns left";
        EXPECT_EQ(car->currentDriftAngle, c.sign * 50);
        Key(c.key, false);
        // Gives the drift angle time to straighten, so the other side does not start from a full
        // 50° lean.
        Step(120);
    }
}

TEST_F(ControlCarDriftTest, DriftAngleGrowsToItsLimitAndStraightensAfterRelease) {
    Key(dl::Key::A, true);
    // 70°/s is about 1.167° a frame: 42 frames give 49°, and the 43rd would give 50.17° and is cut
    // to 50.
    Step(42);
    EXPECT_NEAR(car->currentDriftAngle, -49, 0.1f) << "70°/s";
    Step(1);
    EXPECT_EQ(car->currentDriftAngle, -50) << "after about 0.71 s";
    // One more frame, so the check holds whether the body is turned before or after the angle is
    // updated.
    Step();
    EXPECT_NEAR(body->transform.LocalEulerAngles().y, -50, 1e-3) << "the body shows the angle";
    Key(dl::Key::A, false);
    int frames = 0;
    // 60 * kDt is 1, so a step is driftAngleChangeMax degrees at this frame rate.
    const float oneStep = car->driftAngleChangeMax * 60 * kDt;
    // The limit of 600 frames turns an angle that never straightens into a failed check instead of
    // an endless loop.
    while (std::fabs(car->currentDriftAngle) > 0.2f && frames < 600) {
        Step();
        ++frames;
        EXPECT_LE(car->currentDriftAngle, oneStep) << "it passes 0 by at most one step";
    }
    EXPECT_LT(frames, 120) << "the rate builds up to 2 × 60 degrees a second";
    Step(30);
    EXPECT_LE(std::fabs(car->currentDriftAngle), oneStep + 1e-4f)
        << "settles within one step of 0";
}

TEST_F(ControlCarDriftTest, KeyEdgesSwitchSidesAndResetTheTurningSpeed) {
    Key(dl::Key::A, true);
    Step(20);
    ASSERT_GT(car->currentCarTurningSpeed, 50);
    lines.clear();
    Key(dl::Key::D, true);  // D while A is held
    Step();
    EXPECT_TRUE(car->pressingRight);
    EXPECT_FALSE(car->pressingLeft);
    EXPECT_NEAR(car->currentCarTurningSpeed, 300 * kDt, 1e-3) << "reset, then one frame's build-up";
    // Builds the turning speed up again to about 105, so the second reset can be told from the
    // first.
    Step(20);
    Key(dl::Key::A, false);  // letting go of A afterwards clears the left flag only
    Step();
    EXPECT_TRUE(car->pressingRight);
    EXPECT_NEAR(car->currentCarTurningSpeed, 300 * kDt, 1e-3) << "reset again";
    EXPECT_EQ(lines, (std::vector<std::string>{"d key was pressed", "a key was released"}));

    // A press of one key and a release of the other in the same frame: press first.
    Key(dl::Key::D, false);
    Step();
    Key(dl::Key::A, true);
    Step();
    lines.clear();
    // The release is entered before the press, yet the expected log has the press first: the
    // controller's own order decides, not the order of the input calls.
    Key(dl::Key::A, false);
    Key(dl::Key::D, true);
    Step();
    EXPECT_EQ(lines, (std::vector<std::string>{"d key was pressed", "a key was released"}));
    EXPECT_TRUE(car->pressingRight);
    EXPECT_FALSE(car->pressingLeft);
}

TEST_F(ControlCarDriftTest, EveryWheelLaysATrailEveryFrameTurningOrNot) {
    Step(10);
    for (int i = 0; i < 4; ++i) EXPECT_GE(car->lastSkid[i], 0) << "wheel " << i;
    // Remembers the slot each wheel wrote last, to compare with the slot after one more frame.
    const auto before = car->lastSkid;
    Step();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(car->lastSkid[i], before[i]) << "wheel " << i << " added a point driving straight";
        EXPECT_EQ(marks->skidmarks[car->lastSkid[i]].LastIndex, before[i]) << "continuing its own trail";
        const dl::Vec3 laid = marks->skidmarks[car->lastSkid[i]].Pos;
        // Only x is compared: the car moves along z, so z depends on when in the frame the point
        // is laid.
        EXPECT_NEAR(laid.x, wheels[i]->transform.Position().x, 1e-3);
    }
    Key(dl::Key::D, true);
    Step(5);
    for (int i = 0; i < 4; ++i) EXPECT_GE(car->lastSkid[i], 0);
}

TEST_F(ControlCarDriftTest, MoreThanFourWheelsIsReportedAndOnlyFourLayMarks) {
    dl::SceneObject* other = world.CreateObject("Six");
    auto* six = other->AddComponent<ControlCarDrift>();
    for (int i = 0; i < 6; ++i) six->Wheels.emplace_back(world.CreateObject("W", other));
    int errors = 0;
    // Counts error lines only. Three frames must give one report, not one a frame. The lambda
    // refers to a local variable, so it is removed before the test returns.
    int token = dl::Log::AddListener([&](std::string_view, bool isError) { errors += isError; });
    Step(3);
    dl::Log::RemoveListener(token);
    EXPECT_EQ(errors, 1);
    for (int i = 0; i < 4; ++i) EXPECT_GE(six->lastSkid[i], 0);
}
