// A steady garage frame allocates nothing: the stand turning the car, the labels,
// the layout and focus, the canvases and the GUI pass drawing the 24 pictures.
#include <gtest/gtest.h>

#include "engine/render/ScreenDraw.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiSystem.h"
#include "tests/game/ui/garage/GarageFixture.h"
#include "tests/support/AllocationCounter.h"

namespace {

using GarageAllocations = GarageFixture;

TEST_F(GarageAllocations, ASteadyGarageFrameAllocatesNothing) {
    Own({0, 3}, 600);
    game->rewardedVideoAvailability = true;
    Show();
    dl::ScreenQuads quads;
    dl::Gui::SetTarget(&quads);
    auto frame = [&] {
        Step();
        quads.Clear();
        dl::UiSystem::Get().Draw(quads);
        world->RunGuiPass();
    };
    for (int i = 0; i < 20; ++i) frame();
    long count = 0;
    {
        testsupport::AllocationCounter counter;
        for (int i = 0; i < 60; ++i) frame();
        count = counter.Count();
    }
    dl::Gui::SetTarget(nullptr);
    EXPECT_GT(quads.Size(), 24u) << "the pictures were drawn";
    EXPECT_EQ(count, 0);
}

}  // namespace
