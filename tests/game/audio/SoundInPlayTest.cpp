// The game's sounds as a player hears them in a real level: the first level's
// coin lines are driven by their winning route and every coin must start its own
// chime (the chime does not restart while it plays, so it must have ended before
// the next coin of the fastest line is reached).
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "game/audio/SoundController.h"
#include "game/core/GameData.h"
#include "tests/content/ContentFixture.h"

namespace {

using nlohmann::json;

class SoundInPlayTest : public contenttest::ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        std::ifstream in(CONTENT_ROUTES_FILE);
        routes = json::parse(in, nullptr, false);
        ASSERT_FALSE(routes.is_discarded()) << CONTENT_ROUTES_FILE;
        world->LoadScene(1);
        for (int i = 0; i < 300 && !(GameData::data && GameData::data->gameState == GameState::Playing); ++i) Step();
        game = GameData::data;
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->gameState, GameState::Playing) << "the first run did not reach the tutorial";
        dl::Trace::SetSink([this](const nlohmann::ordered_json& line) {
            if (line["event"] == "sound" && line["op"] == "play") played.push_back(line["source"].get<std::string>());
        });
    }
    void TearDown() override {
        dl::Trace::SetSink({});
        ContentFixture::TearDown();
    }

    void PlayLevel(int level) {
        game->currentLevel = level;
        game->CreateTheLevel();
        game->ChangeGameState(GameState::ReadyToPlay);
    }

    // Holds the steering as the route says until the stage is decided.
    GameState Drive(const json& script) {
        for (const json& part : script) {
            const std::string key = part[1].get<std::string>();
            for (int f = 0; f < part[0].get<int>(); ++f) {
                game->isPressingLeft = key == "L";
                game->isPressingRight = key == "R";
                Step();
                if (game->gameState != GameState::Playing && game->gameState != GameState::ReadyToPlay) break;
            }
        }
        game->isPressingLeft = game->isPressingRight = false;
        return game->gameState;
    }

    int Count(const std::string& clip) const {
        int n = 0;
        for (const std::string& s : played) n += s == clip;
        return n;
    }

    json routes;
    GameData* game = nullptr;
    std::vector<std::string> played;
};

TEST_F(SoundInPlayTest, EveryCoinOfTheFirstLevelChimes) {
    const json& stages = routes["LevelCity_001"];
    ASSERT_EQ(stages.size(), 1u);
    PlayLevel(0);
    const int coinsBefore = game->coins;
    played.clear();
    EXPECT_EQ(Drive(stages[0]["win"]), GameState::Success);
    const int collected = game->coins - coinsBefore;
    EXPECT_EQ(collected, stages[0]["pickups"].get<int>());
    EXPECT_EQ(Count("coin"), collected) << "a coin reached while the last chime still rang made no sound";
    EXPECT_EQ(TakeErrors(), "");
}

}  // namespace
