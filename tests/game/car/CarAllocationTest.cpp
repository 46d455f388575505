// Steady frames of a drifting car laying skid marks allocate nothing. This program
// replaces the global operator new so that every heap allocation is counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/game/car/CarFixture.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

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

        gAllocations = 0;
        gCounting = true;
        for (int frame = 0; frame < 600; ++frame) {
            Steer(frame % 200 < 150, frame % 200 >= 150);  // drift, flick right, back again
            Step();
        }
        gCounting = false;
        EXPECT_EQ(gAllocations.load(), 0);
        EXPECT_NE(marks->markIndex, marksBefore) << "marks were laid meanwhile";
        EXPECT_GT(car->driftTimer, 20);
    }
}
