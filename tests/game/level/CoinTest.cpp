// Coins: counted once per coin whatever enters it and how often, the stage
// target reached (and passed) through them, the spin, and the flight of the
// coin image to the top-right corner of a 1200 x 800 screen.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/level/AnimateCoin.h"
#include "tests/game/level/LevelFixture.h"

namespace leveltest {
namespace {

class CoinTest : public LevelFixture {
protected:
    AnimateCoin* PlaceCoin(dl::Vec3 position, bool withImage = true) {
        dl::SceneObject* o = Place("pickups/Coin", position);
        if (!o) return nullptr;
        auto* coin = o->GetComponent<AnimateCoin>();
        coin->coinSpriteTexture = withImage ? std::make_shared<dl::Texture>(8, 8, dl::Rgba32{255, 200, 0, 255}) : nullptr;
        return coin;
    }
    void Collect(AnimateCoin& coin) {
        dl::TriggerContact entry;
        entry.other = CarAt({0, -50, 0});
        coin.OnTriggerEntry(entry);
    }
};

TEST_F(CoinTest, CountsOnceHoweverOftenAndByWhateverItIsEntered) {
    struct Case {
        const char* name;
        int carPasses;       // times the car body drives through the coin
        int bystanderEntries;  // entries by an object that is not the car
        int expectedCoins;
    } cases[] = {
        {"driven through once", 1, 0, 1},
        {"driven through, back out and through again", 2, 0, 1},
        {"entered only by something that is not the car", 0, 2, 0},
        {"a bystander first, then the car", 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimateCoin* coin = PlaceCoin({0, 1, 40});
        Step();
        const int coinsBefore = game->coins;
        const int collectedBefore = game->collectedCoinsInStage;
        sound->coinSource->Stop();
        for (int i = 0; i < c.bystanderEntries; ++i) {
            dl::TriggerContact entry;
            entry.other = bystander;
            coin->OnTriggerEntry(entry);
        }
        bool heard = false;
        for (int pass = 0; pass < c.carPasses; ++pass) {
            // Through the coin along z, one unit a frame, and out the other side.
            for (float z = 33; z <= 47; z += 1) {
                CarAt({0, 0.7f, z});
                Step();
                heard = heard || sound->coinSource->IsPlaying();
            }
        }
        EXPECT_EQ(game->coins - coinsBefore, c.expectedCoins);
        EXPECT_EQ(game->collectedCoinsInStage - collectedBefore, c.expectedCoins);
        EXPECT_EQ(coin->amIcollected, c.expectedCoins > 0);
        EXPECT_EQ(heard, c.expectedCoins > 0);
        EXPECT_EQ(coin->myRenderer->Enabled(), c.expectedCoins == 0) << "the mesh vanishes when taken";
        // The object and its trigger stay where they were.
        EXPECT_FALSE(coin->Object().DestroyPending());
        EXPECT_TRUE(coin->Object().GetComponent<dl::SphereCollider>()->Enabled());
        world->Destroy(&coin->Object());
        CarAt({0, -50, 0});
        Step();
    }
}

TEST_F(CoinTest, WithoutAMeshRendererItStillCounts) {
    AnimateCoin* coin = PlaceCoin({0, 1, 40});
    world->Destroy(coin->Object().GetComponent<dl::MeshRenderer>());
    world->FlushDestroys();
    Step();
    Collect(*coin);
    EXPECT_EQ(game->coins, 1);
    EXPECT_EQ(game->collectedCoinsInStage, 1);
}

TEST_F(CoinTest, TheCoinThatReachesTheTargetEndsTheStageAndLaterCoinsStillCount) {
    struct Case {
        const char* name;
        int stages;
        GameState expected;
    } cases[] = {{"one-stage level: the level is won", 1, GameState::Success},
                 {"first of two stages: the stage is won", 2, GameState::StageSuccess}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->gameState = GameState::Playing;
        game->coins = 10;
        game->currentStageCoinTarget = 2;
        game->collectedCoinsInStage = 0;
        game->currentStage = 0;
        game->currentStages.assign(c.stages, {});
        AnimateCoin* first = PlaceCoin({0, 0, 10});
        AnimateCoin* last = PlaceCoin({1, 0, 10});
        AnimateCoin* late = PlaceCoin({-1, 0, 10});
        Step();
        Collect(*first);
        EXPECT_EQ(game->gameState, GameState::Playing);
        Collect(*last);
        EXPECT_EQ(game->gameState, c.expected);
        EXPECT_FALSE(game->isPressingLeft || game->isPressingRight);
        // The car coasts on and takes another coin after the target.
        Collect(*late);
        EXPECT_EQ(game->coins, 13);
        EXPECT_EQ(game->collectedCoinsInStage, 3);
        // The state change does not stop the image of the coin that caused it.
        Step();
        GuiPass();  // set-up passes of all three images
        int drawn = 0;
        for (int i = 0; i < 5; ++i) drawn += static_cast<int>(GuiPass().size());
        EXPECT_EQ(drawn, 15);
        for (AnimateCoin* coin : {first, last, late}) world->Destroy(&coin->Object());
        Step();
    }
}

TEST_F(CoinTest, SpinsHalfATurnASecondAboutItsOwnZAxis) {
    AnimateCoin* coin = PlaceCoin({0, 1, 10});
    dl::Transform& t = coin->GetTransform();
    Step(1, 0.02f);  // starts; its first spin comes with the next physics step
    const dl::Quat start = t.Rotation();
    const dl::Vec3 axis = t.TransformDirection({0, 0, 1});
    Step(25, 0.02f);  // 25 physics steps of 1/50 s
    EXPECT_NEAR(dl::Quat::Angle(start, t.Rotation()), 90.0f, 0.01f);
    EXPECT_NEAR(dl::Vec3::Distance(t.TransformDirection({0, 0, 1}), axis), 0.0f, 1e-4f) << "the spin axis stays";
    EXPECT_NEAR(axis.y, 1.0f, 1e-4f) << "the template stands the coin up: its z axis is world up";
}

TEST_F(CoinTest, TheImageIsDrawnOnceOffScreenBeforeAnythingElse) {
    AnimateCoin* coin = PlaceCoin({0, 0, 10});
    Step();
    auto first = GuiPass();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FLOAT_EQ(first[0].x, -20);
    EXPECT_FLOAT_EQ(first[0].y, -20);
    EXPECT_FLOAT_EQ(first[0].width, 20);
    EXPECT_FLOAT_EQ(first[0].height, 20);
    EXPECT_TRUE(GuiPass().empty()) << "not collected: nothing more";
    EXPECT_TRUE(coin->drawInitial);

    AnimateCoin* plain = PlaceCoin({1, 0, 10}, false);
    Step();
    EXPECT_TRUE(GuiPass().empty());
    Collect(*plain);
    EXPECT_TRUE(GuiPass().empty()) << "without an image nothing flies";
    EXPECT_EQ(game->coins, 1);
}

TEST_F(CoinTest, TheImageFliesToTheTopRightCornerAndGrowsToTwiceItsSize) {
    struct Case {
        const char* name;
        int width, height;
        float frameTime;
        float startSize, maxSize;
        dl::Vec2 steps;  // per pass, from the screen centre
        int moves;       // passes that move it, the last one ending the flight
    } cases[] = {
        // 2 % of (600, 400) at 60 passes a second; within 100 px of (1200, 800)
        // once (50 - n) x |(12, 8)| < 100, i.e. on the 44th move.
        {"800 high, 60 fps", 1200, 800, 1.0f / 60, 20, 40, {12, 8}, 44},
        {"800 high, a 30 fps collection frame", 1200, 800, 1.0f / 30, 20, 40, {24, 16}, 22},
        {"1600 high, sizes doubled", 2400, 1600, 1.0f / 60, 40, 80, {24, 16}, 47},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dl::Input::Get().SetScreenSize(c.width, c.height);
        AnimateCoin* coin = PlaceCoin({0, 0, 10});  // straight ahead: the screen centre
        Step(1, c.frameTime);
        EXPECT_FLOAT_EQ(coin->screenScaler, c.height / 800.0f);
        EXPECT_FLOAT_EQ(coin->sizeOfSprite, c.startSize);
        GuiPass();  // the off-screen draw
        Collect(*coin);
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);

        auto setup = GuiPass();
        ASSERT_EQ(setup.size(), 1u);
        EXPECT_NEAR(coin->targetPos.x, w / 2, 0.01f);
        EXPECT_NEAR(coin->targetPos.y, h / 2, 0.01f);
        EXPECT_NEAR(coin->stepsToMove.x, c.steps.x, 1e-3f);
        EXPECT_NEAR(coin->stepsToMove.y, c.steps.y, 1e-3f);
        // Same size on the set-up pass; left edge one size left, top half a size up.
        EXPECT_NEAR(setup[0].x, w / 2 - c.startSize, 0.01f);
        EXPECT_NEAR(setup[0].y, h / 2 - 0.5f * c.startSize, 0.01f);
        EXPECT_FLOAT_EQ(setup[0].width, c.startSize);

        int moves = 0;
        float lastSize = c.startSize;
        for (;;) {
            auto rects = GuiPass();
            if (rects.empty()) break;
            ASSERT_EQ(rects.size(), 1u);
            ++moves;
            const float size = std::min(c.startSize + moves, c.maxSize);
            const dl::Vec2 at{w / 2 + c.steps.x * moves, h / 2 + c.steps.y * moves};
            EXPECT_NEAR(rects[0].width, size, 1e-3f);
            EXPECT_NEAR(rects[0].height, size, 1e-3f);
            EXPECT_NEAR(rects[0].x, at.x - size, 0.05f);
            EXPECT_NEAR(rects[0].y, h - at.y - 0.5f * size, 0.05f);
            lastSize = size;
            ASSERT_LT(moves, 200) << "the flight never ends";
        }
        EXPECT_EQ(moves, c.moves);
        EXPECT_FLOAT_EQ(lastSize, c.maxSize);
        EXPECT_TRUE(coin->stopDrawingSprite);
        EXPECT_TRUE(GuiPass().empty());
        EXPECT_FALSE(coin->Object().DestroyPending()) << "a coin stays after its flight";
        world->Destroy(&coin->Object());
        Step(1, c.frameTime);
    }
}

TEST_F(CoinTest, TheFlightEndsNearTheCornerOrPastTheRightOrTopEdge) {
    // The camera looks along +z from the origin (60° high, 1.5 wide): at a depth
    // of 10 the screen spans x in ±8.66 and y in ±5.77.
    struct Case {
        const char* name;
        dl::Vec3 position;
        int moves;
    } cases[] = {
        {"at the very right edge", {8.8f, 0, 10}, 1},
        {"at the top edge", {0, 5.9f, 10}, 1},
        {"within 100 pixels of the corner", {8.3f, 5.5f, 10}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimateCoin* coin = PlaceCoin(c.position);
        Step();
        GuiPass();
        Collect(*coin);
        ASSERT_EQ(GuiPass().size(), 1u);  // set-up
        int moves = 0;
        while (!GuiPass().empty() && moves < 200) ++moves;
        EXPECT_EQ(moves, c.moves);
        world->Destroy(&coin->Object());
        Step();
    }
}

// An unreadable coin image costs the coins their look, not their place in the
// stage: the template loads with a placeholder, is counted and can be taken.
TEST_F(CoinTest, AnUnreadableCoinImageLeavesTheStageWinnable) {
    const std::string previous = dl::Platform::ContentFolder();
    const std::filesystem::path content = dataDir / "content";
    std::filesystem::create_directories(content / "textures");
    { std::ofstream(content / "textures" / "coin.png") << "not an image"; }
    dl::Platform::SetContentFolder(content.string());
    dl::SceneObject* a = Place("pickups/Coin", {0, 0, 10});
    dl::SceneObject* b = Place("pickups/Coin", {1, 0, 10});
    dl::Platform::SetContentFolder(previous);
    ASSERT_TRUE(a && b) << "the coin template loads without its image";
    auto* coin = a->GetComponent<AnimateCoin>();
    ASSERT_NE(coin->coinSpriteTexture, nullptr);
    EXPECT_EQ(coin->coinSpriteTexture->Name(), "missing:coin");

    game->gameState = GameState::Playing;
    game->currentStages.assign(1, {});
    game->currentStage = 0;
    game->SetCoinTargets();
    EXPECT_EQ(game->currentStageCoinTarget, 2);
    Collect(*coin);
    Collect(*b->GetComponent<AnimateCoin>());
    EXPECT_EQ(game->gameState, GameState::Success);
}

}  // namespace
}  // namespace leveltest
