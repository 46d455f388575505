// What counts as the autopilot's game moving on: only reaching somewhere new. A
// stage restarted and played to the same pickup again is not progress, so a run
// stuck on one place ends instead of spinning.
#include <gtest/gtest.h>

#include "app/AutopilotSession.h"

TEST(ProgressWatch, OnlyANewPlaceResetsTheClock) {
    using P = ProgressWatch::Point;
    const double stall = ProgressWatch::kStallSeconds;
    struct Step {
        P point;
        double at;
        bool goesOn;
    };
    const struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"still starting", {{P{}, 0, true}, {P{}, stall - 1, true}, {P{}, stall, false}}},
        {"pickups taken keep it going",
         {{P{0, 0, 0, 0}, 0, true}, {P{0, 0, 0, 5}, stall - 1, true}, {P{0, 0, 0, 6}, 2 * stall - 2, true}}},
        {"restarts back to the same pickups",
         {{P{0, 3, 1, 4}, 0, true}, {P{0, 3, 1, 0}, 10, true}, {P{0, 3, 1, 4}, stall - 1, true},
          {P{0, 3, 1, 2}, stall + 1, false}}},
        {"a later stage with fewer pickups is new",
         {{P{0, 3, 0, 9}, 0, true}, {P{0, 3, 1, 0}, stall - 1, true}, {P{0, 3, 1, 0}, stall + 1, true}}},
        {"the tutorial's steps, then the first level",
         {{P{0, -1, 0, 0}, 0, true}, {P{0, -1, 0, 2}, stall - 1, true}, {P{0, 0, 0, 0}, 2 * stall - 2, true},
          {P{0, 0, 0, 0}, 3 * stall, false}}},
        {"a level won counts even where the level stays",
         {{P{0, 79, 0, 5}, 0, true}, {P{1, 79, 0, 0}, stall - 1, true}, {P{1, 79, 0, 0}, stall + 1, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressWatch watch;
        for (const Step& s : c.steps) EXPECT_EQ(watch.Observe(s.point, s.at), s.goesOn) << "at " << s.at;
    }
}
