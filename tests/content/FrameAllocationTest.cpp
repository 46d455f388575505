// Steady frames of the whole game allocate nothing: each named level's first stage
// and each endless template's first variant is driven along its route, and every
// frame from the second second of driving until the stage is decided is counted,
// but for frames where something happens (a pickup taken, which saves the coins,
// or a hit): those may allocate.
// The program links the allocation counter, which replaces the global operator new.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/World.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/Services.h"
#include "game/core/GameData.h"
#include "tests/content/ContentFixture.h"
#include "tests/support/AllocationCounter.h"

namespace contenttest {
namespace {

using nlohmann::json;

class FrameAllocationTest : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        std::ifstream in(CONTENT_ROUTES_FILE);
        routes = json::parse(in, nullptr, false);
        ASSERT_FALSE(routes.is_discarded());
        world->LoadScene(1);
        for (int i = 0; i < 300 && !(GameData::data && GameData::data->gameState == GameState::Playing); ++i) Step();
        game = GameData::data;
        ASSERT_TRUE(game);
        // The ad network reports its first video a few seconds in: an event, not a steady frame.
        for (int i = 0; i < 600 && !dl::Services::Ads().IsRewardedVideoAvailable(); ++i) Step();
    }

    // Drives the route; returns "frame:count" for every counted frame that allocated.
    std::string Drive(int level, const json& script) {
        game->currentLevel = level;
        game->currentCarIndex = 3;
        game->CreateTheLevel();
        game->ChangeGameState(GameState::ReadyToPlay);
        std::string allocating;
        int frame = 0;
        for (const json& part : script) {
            const int frames = part[0].get<int>();
            const std::string key = part[1].get<std::string>();
            for (int f = 0; f < frames && game->gameState != GameState::Success &&
                            game->gameState != GameState::StageSuccess && game->gameState != GameState::Failed;
                 ++f, ++frame) {
                game->isPressingLeft = key == "L";
                game->isPressingRight = key == "R";
                long count = 0;
                const int inStage = game->collectedCoinsInStage;
                const int coins = game->coins;
                const float health = game->carHealth;
                if (frame < 60) {
                    Step();  // the first second sets up what driving needs
                } else {
                    testsupport::AllocationCounter counter;
                    Step();
                    count = counter.Count();
                }
                const bool steady = game->gameState == GameState::Playing && inStage == game->collectedCoinsInStage &&
                                    coins == game->coins &&
                                    health == game->carHealth;
                if (steady && frame >= 60) ++steadyFrames;
                if (count > 0 && steady)
                    allocating += " " + std::to_string(frame) + ":" + std::to_string(count);
            }
        }
        game->isPressingLeft = game->isPressingRight = false;
        return allocating;
    }

    json routes;
    GameData* game = nullptr;
    int steadyFrames = 0;
};

TEST_F(FrameAllocationTest, DrivingFramesOfNamedAndEndlessLevelsAllocateNothing) {
    int driven = 0;
    for (auto& [name, stages] : routes.items()) {
        int level = -1;
        if (name.rfind("endless/", 0) == 0) {
            const auto& t = game->endlessLevelTemplates;
            for (size_t i = 0; i < t.size(); ++i)
                if (t[i].name == name) level = static_cast<int>(game->levelNames.size() + i);
            // Level count + i plays template (count + i) mod n: find the one that plays i.
            const int n = static_cast<int>(t.size());
            if (level >= 0) {
                const int want = level - static_cast<int>(game->levelNames.size());
                level = static_cast<int>(game->levelNames.size());
                while (level % n != want) ++level;
            }
        } else {
            const auto& names = game->levelNames;
            level = static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
        }
        ASSERT_GE(level, 0) << name;
        EXPECT_EQ(Drive(level, stages[0]["win"]), "") << name << ": frames that allocated (frame:count)";
        ++driven;
    }
    EXPECT_GE(driven, 7);
    EXPECT_GT(steadyFrames, 1500) << "too few frames were counted to say anything";
}

}  // namespace
}  // namespace contenttest
