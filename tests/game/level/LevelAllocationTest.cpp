// GUI passes of flying coin and crate images allocate nothing. The program links
// the allocation counter, which replaces the global operator new.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "engine/render/Texture.h"
#include "game/level/AnimateCoin.h"
#include "game/level/BreakingCrate.h"
#include "tests/game/level/LevelFixture.h"
#include "tests/support/AllocationCounter.h"



namespace leveltest {
namespace {

class LevelAllocationTest : public LevelFixture {};

TEST_F(LevelAllocationTest, FlyingImagesAllocateNothingPerPass) {
    auto texture = std::make_shared<dl::Texture>(8, 8, dl::Rgba32{255, 200, 0, 255});
    std::vector<AnimateCoin*> coins;
    for (int i = 0; i < 8; ++i) {
        auto* coin = Place("pickups/Coin", {-4.0f + i, 0, 10})->GetComponent<AnimateCoin>();
        coin->coinSpriteTexture = texture;
        coins.push_back(coin);
    }
    auto* crate = Place("pickups/Crate", {0, -2, 10})->GetComponent<BreakingCrate>();
    crate->coinSpriteTexture = texture;
    Step();
    dl::TriggerContact entry;
    entry.other = CarAt({0, -50, 0});
    for (AnimateCoin* coin : coins) coin->OnTriggerEntry(entry);
    crate->OnContactBegin(ContactWith(car));
    Step();
    world->RunGuiPass();  // off-screen draws and set-up: the draw list reaches its size
    world->RunGuiPass();

    long allocations = 0;
    {
        testsupport::AllocationCounter counter;
        for (int i = 0; i < 20; ++i) {
            quads.Clear();  // as each frame's list starts empty, keeping its storage
            world->RunGuiPass();
        }
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(quads.Size(), 9u) << "one image per pickup and pass";
}

}  // namespace
}  // namespace leveltest
