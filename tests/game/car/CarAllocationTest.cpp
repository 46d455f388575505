// Steady frames of a drifting car laying skid marks allocate nothing. The program
// links the allocation counter, which replaces the global operator new.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "tests/game/car/CarFixture.h"
#include "tests/support/AllocationCounter.h"



namespace {

class CarAllocationTest : public CarFixture {};

}  // namespace

TEST_F(CarAllocationTest, SteadyDriftingFramesWithSkidMarksAllocateNothing) {
    struct Case {
        const char* name;
        bool smoothedMarks, debugLines;
    } cases[] = {{"plain trails", false, false},
                 {"smoothed trails with temporary quads", true, false},
                 {"with the development-view lines", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SpawnDrivingCar());
        car->BetterSkidmarkTest = c.smoothedMarks;
        car->DrawDebug = c.debugLines;
        // Warm-up: past the ring's wrap, through a change of side and into a steady drift.
        Steer(true, false);
        Step(300);
        Steer(false, true);
        Step(300);
        Steer(true, false);
        Step(600);
        const int marksBefore = marks->markIndex;

        long allocations = 0;
        {
            testsupport::AllocationCounter counter;
            for (int frame = 0; frame < 600; ++frame) {
                Steer(frame % 200 < 150, frame % 200 >= 150);  // drift, flick right, back again
                Step();
            }
            allocations = counter.Count();
        }
        EXPECT_EQ(allocations, 0);
        EXPECT_NE(marks->markIndex, marksBefore) << "marks were laid meanwhile";
        EXPECT_GT(car->driftTimer, 20);
    }
}
