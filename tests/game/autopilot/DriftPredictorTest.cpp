// The autopilot's feel for the car must stay close to the car itself: from a straight
// run, its prediction of a held drift, a change of side and a release is compared with
// where the game's car really goes (driven by the route program's driver), at the
// game's frame time and at the coarser step the autopilot plans with.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/autopilot/DriftPredictor.h"
#include "tools/route/RouteDriver.h"

namespace {

using Steer = DriftPredictor::Steer;

struct Case {
    const char* name;
    std::vector<Hold> after;  // held after a straight start of 63 frames
    float step;               // the predictor's step, seconds
    float tolerance;          // largest distance from the car, units
};

TEST(DriftPredictorTest, FollowsTheGamesCarThroughDriftsAndReleases) {
    RouteDriver driver(DRIFTLINE_TEST_CONTENT_DIR);
    const std::vector<Case> cases = {
        {"a long left drift", {{150, 'L'}}, 1.0f / 60, 0.1f},
        {"a right drift and a release", {{100, 'R'}, {40, '-'}}, 1.0f / 60, 0.1f},
        {"left, then right against it", {{90, 'L'}, {90, 'R'}}, 1.0f / 60, 0.1f},
        {"the same at the planning step", {{90, 'L'}, {90, 'R'}, {30, '-'}}, 1.0f / 30, 1.0f},
    };
    for (const Case& c : cases) {
        std::vector<Hold> script = {{3, 'L'}, {60, '-'}};
        script.insert(script.end(), c.after.begin(), c.after.end());
        std::string error;
        const std::vector<RouteSample> path = driver.Drive(script, Steering::Buttons, error);
        ASSERT_EQ(error, "");
        const RouteSample& s = path[62];  // straight, at full speed, no circle yet
        ASSERT_EQ(s.angle, 0.0f) << c.name;
        DriftPredictor p;
        p.position = {s.x, 0, s.z};
        p.forward = {s.fx, 0, s.fz};
        int frame = 63;
        float worst = 0;
        const int perStep = static_cast<int>(std::lround(c.step * 60));
        for (const Hold& h : c.after) {
            const Steer steer = h.key == 'L' ? Steer::Left : h.key == 'R' ? Steer::Right : Steer::None;
            for (int f = 0; f < h.frames; f += perStep) {
                p.Step(steer, c.step);
                frame += perStep;
                const RouteSample& real = path[frame - 1];
                worst = std::max(worst, std::hypot(p.position.x - real.x, p.position.z - real.z));
            }
        }
        EXPECT_LT(worst, c.tolerance) << c.name;
        EXPECT_NEAR(p.angle, path.back().angle, c.step * 60 * 0.7f) << c.name;
    }
}

}  // namespace
