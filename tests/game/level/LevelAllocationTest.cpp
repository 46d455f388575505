// GUI passes of flying coin and crate images allocate nothing. This program
// replaces the global operator new so that every heap allocation is counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/render/Texture.h"
#include "game/level/AnimateCoin.h"
#include "game/level/BreakingCrate.h"
#include "tests/game/level/LevelFixture.h"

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

    gAllocations = 0;
    gCounting = true;
    for (int i = 0; i < 20; ++i) {
        quads.Clear();  // as each frame's list starts empty, keeping its storage
        world->RunGuiPass();
    }
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(quads.Size(), 9u) << "one image per pickup and pass";
}

}  // namespace
}  // namespace leveltest
