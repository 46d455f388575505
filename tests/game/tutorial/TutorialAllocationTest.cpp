// Steady frames of the tutorial and of free driving allocate nothing, also in the
// frames where the car enters a new cell and the ground is rebuilt from its pool.
// The program links the allocation counter, which replaces the global operator new.
#include <gtest/gtest.h>

#include "game/effects/SkidMarks.h"
#include "game/freedrive/FreeDriveMode.h"
#include "game/tutorial/TutorialScript.h"
#include "tests/game/core/GameFixture.h"
#include "tests/support/AllocationCounter.h"

namespace {
class TutorialAllocationTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        dl::Input::Get().SetScreenSize(1280, 720);
        game->carTemplates = {{"cars/TestCar"}};
        game->currentLevel = -1;
        game->gameState = GameState::Playing;
        world->Instantiate("ui/TutorialOverlay", {}, dl::Quat::Identity());
        tutorial = world->Instantiate("LevelTutorial", {0, 0, -5000}, dl::Quat::Identity())
                       ->GetComponent<TutorialScript>();
        game->currentCar = world->Instantiate("cars/TestCar", {0, 0, -5000}, dl::Quat::Identity());
    }
    void TearDown() override {
        FreeDriveMode::End();
        GameFixture::TearDown();
    }
    TutorialScript* tutorial = nullptr;
};
}  // namespace

TEST_F(TutorialAllocationTest, TutorialFramesCrossingCellsAllocateNothing) {
    Step(240);  // set-up, the ground's first build, the pause before the first hint
    dl::Input::Get().SetPointer({100, 300}, true);
    Step(60);  // the hint is up and the bar filling
    dl::Input::Get().SetPointer({100, 300}, false);
    Step(10);  // the car lets go of its drift (its sounds change)
    const dl::Vec2i before = tutorial->ground.CurrentCoordinates;
    long allocations = 0;
    {
        for (int i = 0; i < 300; ++i) {
            const dl::Vec2i c = tutorial->ground.CurrentCoordinates;
            long n;
            {
                testsupport::AllocationCounter counter;
                Step(1);
                n = counter.Count();
            }
            if (n) printf("frame %d alloc %ld crossed %d\n", i, n, !(c == tutorial->ground.CurrentCoordinates));
            allocations += n;
        }
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_GE(GroundGrid::Distance(tutorial->ground.CurrentCoordinates, before), 3) << "borders were crossed";
    EXPECT_EQ(tutorial->ground.InstantiatedCount(), 25);
}

TEST_F(TutorialAllocationTest, FreeDrivingFramesAllocateNothing) {
    game->currentLevel = 0;  // the tutorial leaves
    game->gameState = GameState::MainMenu;
    Step(2);
    FreeDriveMode* mode = FreeDriveMode::Begin(*world);
    ASSERT_NE(mode, nullptr);
    dl::Input::Get().SetKey(dl::Key::D, true);
    Step(120);  // into a steady drift, the marks' ring filling
    long allocations = 0;
    const dl::Vec2i before = mode->Ground().CurrentCoordinates;
    {
        testsupport::AllocationCounter counter;
        Step(240);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    dl::Input::Get().SetKey(dl::Key::D, false);
    Step(120);  // straight on: into new cells
    {
        testsupport::AllocationCounter counter;
        Step(240);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_NE(mode->Ground().CurrentCoordinates, before);
}
