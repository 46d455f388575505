// Plays the levels in the real game: each stage of the named levels and each variant
// of the endless templates is driven with the input script it was laid out for
// (level_routes.json, written by the content generator), as a player holding the
// on-screen buttons would, and must be won with the car untouched. Driving straight
// on instead must end in a wreck, after which a restart of the stage can still win.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/World.h"
#include "game/core/GameData.h"
#include "tests/content/ContentFixture.h"

namespace contenttest {
namespace {

using nlohmann::json;

json Routes() {
    std::ifstream in(CONTENT_ROUTES_FILE);
    return json::parse(in, nullptr, false);
}

class PlaythroughTest : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        routes = Routes();
        ASSERT_FALSE(routes.is_discarded()) << CONTENT_ROUTES_FILE;
        world->LoadScene(1);
        for (int i = 0; i < 300 && !(GameData::data && GameData::data->gameState == GameState::Playing); ++i) Step();
        game = GameData::data;
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->gameState, GameState::Playing) << "the first run did not reach the tutorial";
        ASSERT_EQ(TakeErrors(), "");
    }

    void BuildLevel(int level, int car) {
        game->currentLevel = level;
        game->currentCarIndex = car;
        game->CreateTheLevel();
        game->ChangeGameState(GameState::ReadyToPlay);
    }

    // Holds the buttons frame by frame as the script says, until the stage is decided.
    GameState Drive(const json& script) {
        for (const json& part : script) {
            const int frames = part[0].get<int>();
            const std::string key = part[1].get<std::string>();
            for (int f = 0; f < frames; ++f) {
                game->isPressingLeft = key == "L";
                game->isPressingRight = key == "R";
                Step();
                if (game->gameState != GameState::Playing) {
                    game->isPressingLeft = game->isPressingRight = false;
                    return game->gameState;
                }
            }
        }
        game->isPressingLeft = game->isPressingRight = false;
        return game->gameState;
    }

    // What the stage-complete screen does between two stages.
    void NextStage() {
        game->SetNextStage();
        game->ChangeGameState(GameState::ReadyToPlay);
    }

    void ExpectWon(const json& stage, bool last, const std::string& where) {
        const GameState end = Drive(stage["win"]);
        EXPECT_EQ(end, last ? GameState::Success : GameState::StageSuccess)
            << where << ": collected " << game->collectedCoinsInStage << " of " << game->currentStageCoinTarget;
        EXPECT_EQ(game->collectedCoinsInStage, game->currentStageCoinTarget) << where;
    }

    int LevelIndex(const std::string& name) const {
        const auto& names = game->levelNames;
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    }

    json routes;
    GameData* game = nullptr;
};

TEST_F(PlaythroughTest, NamedLevelsAreWonByTheirRoutesUntouched) {
    int played = 0;
    for (auto& [name, stages] : routes.items()) {
        if (name.rfind("endless/", 0) == 0) continue;
        const int level = LevelIndex(name);
        ASSERT_LT(level, static_cast<int>(game->levelNames.size())) << name;
        BuildLevel(level, (level * 7 + 3) % GameData::NumberOfCars);
        ASSERT_EQ(game->currentStages.size(), stages.size()) << name;
        for (size_t k = 0; k < stages.size(); ++k) {
            const std::string where = name + " " + stages[k]["stage"].get<std::string>();
            ASSERT_EQ(game->currentStage, static_cast<int>(k)) << where;
            EXPECT_EQ(game->currentStageCoinTarget, stages[k]["pickups"].get<int>()) << where;
            ExpectWon(stages[k], k + 1 == stages.size(), where);
            EXPECT_EQ(game->carHealth, 1.0f) << where << ": the route touches a hazard";
            if (k + 1 < stages.size()) NextStage();
        }
        EXPECT_EQ(TakeErrors(), "") << name;
        ++played;
    }
    EXPECT_GE(played, 6);
}

TEST_F(PlaythroughTest, DrivingStraightOnWrecksTheCarAndARestartedStageCanStillBeWon) {
    for (auto& [name, stages] : routes.items()) {
        if (name.rfind("endless/", 0) == 0) continue;
        const int level = LevelIndex(name);
        BuildLevel(level, (level * 5 + 12) % GameData::NumberOfCars);
        for (size_t k = 0; k < stages.size(); ++k) {
            const std::string where = name + " " + stages[k]["stage"].get<std::string>();
            ASSERT_TRUE(stages[k].contains("crash")) << where;
            EXPECT_EQ(Drive(stages[k]["crash"]), GameState::Failed) << where << ": nothing stops a car that goes straight";
            EXPECT_EQ(game->carHealth, 0.0f) << where;
            game->RestartTheStage();
            ExpectWon(stages[k], k + 1 == stages.size(), where + " after a restart");
            if (k + 1 < stages.size()) NextStage();
        }
        EXPECT_EQ(TakeErrors(), "") << name;
    }
}

TEST_F(PlaythroughTest, EveryEndlessVariantIsWonByItsRouteUntouched) {
    const int templates = static_cast<int>(game->endlessLevelTemplates.size());
    ASSERT_GT(templates, 0);
    for (int t = 0; t < templates; ++t) {
        const std::string name = game->endlessLevelTemplates[t].name;
        ASSERT_TRUE(routes.contains(name)) << name;
        std::map<std::string, std::vector<json>> variants;  // by stage tag, in variant order
        for (const json& v : routes[name]) variants[v["stage"].get<std::string>()].push_back(v);
        ASSERT_EQ(variants.size(), 4u) << name;
        size_t most = 0;
        for (auto& [tag, list] : variants) most = std::max(most, list.size());
        // Laps 30, 31, ...: 30 is a multiple of 2 and 3, so lap 30 + j plays variant j mod n.
        for (size_t j = 0; j < most; ++j) {
            const int lap = 30 + static_cast<int>(j);
            BuildLevel(lap * templates + t, (lap + t * 8) % GameData::NumberOfCars);
            for (int k = 1; k <= 4; ++k) {
                const std::vector<json>& list = variants["stage" + std::to_string(k)];
                const json& stage = list[j % list.size()];
                const std::string where = name + " stage" + std::to_string(k) + " variant " +
                                          std::to_string(stage["variant"].get<int>());
                EXPECT_EQ(game->currentStageCoinTarget, stage["pickups"].get<int>()) << where;
                ExpectWon(stage, k == 4, where);
                EXPECT_EQ(game->carHealth, 1.0f) << where << ": the route touches a hazard";
                if (k < 4) NextStage();
            }
        }
        EXPECT_EQ(TakeErrors(), "") << name;
    }
}

}  // namespace
}  // namespace contenttest
