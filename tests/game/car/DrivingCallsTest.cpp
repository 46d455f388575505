// What the driving step asks of others and the radius easing: the skid and engine
// sounds of a new press and of a release (none while a win coasts), and the eased
// radius of a drift that narrows sharply while InitDriftingEnabled is set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "tests/game/car/CarFixture.h"

namespace {
class DrivingCallsTest : public CarFixture {
protected:
    // "play skid", "stop engine_full": the sound calls from now on.
    void RecordSounds() {
        sounds.clear();
        dl::Trace::SetSink([this](const nlohmann::ordered_json& line) {
            if (line["event"] == "sound") sounds.push_back(line["op"].get<std::string>() + " " + line["source"].get<std::string>());
        });
    }
    std::vector<std::string> sounds;
};
}  // namespace

TEST_F(DrivingCallsTest, APressStartsTheSkidAndFullEngineAReleaseStopsItExceptWhileAWinCoasts) {
    struct Case {
        GameState state;
        std::vector<std::string> sounds;
    } cases[] = {
        {GameState::Playing, {"play skid", "play engine_full", "stop skid", "stop engine_full", "play engine_lowgas"}},
        {GameState::StageSuccess, {}},
        {GameState::Success, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GameStateName(c.state));
        ASSERT_TRUE(SpawnDrivingCar());
        game->collectedCoinsInStage = game->currentStageCoinTarget = 0;  // a complete stage coasts
        game->gameState = c.state;
        RecordSounds();
        Steer(true, false);
        Step(20);
        Steer(false, false);
        Step(20);
        EXPECT_EQ(sounds, c.sounds);
        dl::Trace::SetSink({});
        sound->StopSkidSound();
        sound->StopEngineSound(0);
        sound->StopEngineLowGasSound(0);
    }
}

TEST_F(DrivingCallsTest, ASharpNarrowingEasesTheRadiusOnlyEarlyAndWhileInitDriftingIsEnabled) {
    struct Case {
        const char* name;
        bool enabled;
        float driftTimer;  // seconds of driving when the angle jumps
        bool eased;
    } cases[] = {
        // Past the window in which a press restarts the initial drift (0.75 s).
        {"enabled, within the first second", true, 0.8f, true},
        {"disabled", false, 0.8f, false},
        {"enabled, after the first second", true, 1.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SpawnDrivingCar());
        car->InitDriftingEnabled = c.enabled;
        car->doingInitDrifting = false;
        car->driftTimer = 0.75f;
        Steer(true, false);
        Step(5);  // a wide circle: the angle is just above the drift threshold
        ASSERT_TRUE(car->driftCircleCenter);
        const float wide = dl::Vec3::Distance(car->Position(), *car->driftCircleCenter);
        ASSERT_GT(wide, 80);
        car->driftTimer = c.driftTimer;
        car->angle = 15;  // the target radius falls far below the circle's
        Step();
        const float r = dl::Vec3::Distance(car->Position(), *car->driftCircleCenter);
        const float target = dl::Lerp(car->MaxRadius, car->MinRadius, std::fabs(car->angle) / car->MaxAngle);
        if (c.eased)
            EXPECT_NEAR(r, wide - kDt * car->TurningSpeed * car->tee, 1e-3f);
        else
            EXPECT_NEAR(r, target, 1e-3f);
    }
}
