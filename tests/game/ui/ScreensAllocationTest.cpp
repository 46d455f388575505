// Steady frames of the HUD during play and of the level-success screen allocate
// nothing: the screen components' steps, the services' tick, layout and drawing.
#include <gtest/gtest.h>

#include "engine/render/ScreenDraw.h"
#include "tests/game/ui/ScreensFixture.h"
#include "tests/support/AllocationCounter.h"

using ScreensAllocationTest = ScreensFixture;

TEST_F(ScreensAllocationTest, SteadyFramesOfTheHudAndTheSuccessScreenAllocateNothing) {
    dl::Input::Get().SetScreenSize(1920, 1080);
    for (const char* name : {"ui/ControlInfo", "ui/GameUI", "ui/LevelInfo"}) Place(name);
    game->currentLevel = 3;
    game->currentStages.assign(3, {});
    game->coins = 1250;
    game->gameState = GameState::Playing;
    dl::ScreenQuads quads;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            Step();
            quads.Clear();
            dl::UiSystem::Get().Draw(quads);
        }
    };
    frames(300);  // past the fades of the hints and the objective
    {
        testsupport::AllocationCounter count;
        frames(120);
        EXPECT_EQ(count.Count(), 0) << "HUD during play";
    }
    Place("ui/LevelSuccess");
    game->gameState = GameState::Success;
    frames(200);  // past the timed decline button
    {
        testsupport::AllocationCounter count;
        frames(120);
        EXPECT_EQ(count.Count(), 0) << "level-success screen";
    }
    EXPECT_GT(quads.Size(), 100u) << "the screens were drawn";
}
