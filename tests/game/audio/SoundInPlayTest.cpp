// The game's sounds as a player hears them in real levels: every named level is
// driven by its winning routes and every coin (every frame that takes coins) must
// start its own chime (the chime
// does not restart while it plays, so it must have ended before the next coin of
// the fastest line is reached), every crate its own shatter; and a won level
// plays the win jingle.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "game/audio/SoundController.h"
#include "game/core/GameData.h"
#include "game/core/ScreenController.h"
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

    void PlayLevel(int level) {
        game->currentLevel = level;
        game->CreateTheLevel();
        game->ChangeGameState(GameState::ReadyToPlay);
    }

    // Holds the steering as the route says until the stage is decided; notes the
    // fewest frames between two pickups.
    GameState Drive(const json& script) {
        closest = 1 << 30;
        int frame = 0, lastPickup = -1, coins = game->coins;
        for (const json& part : script) {
            const std::string key = part[1].get<std::string>();
            for (int f = 0; f < part[0].get<int>(); ++f) {
                game->isPressingLeft = key == "L";
                game->isPressingRight = key == "R";
                Step();
                ++frame;
                if (game->coins != coins) {
                    ++pickupFrames;
                    if (lastPickup >= 0) closest = std::min(closest, frame - lastPickup);
                    if (game->coins - coins > 1) closest = 0;
                    lastPickup = frame;
                    coins = game->coins;
                }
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
    int closest = 0;  // frames, in the last drive
    int pickupFrames = 0;  // frames of the last drive on which coins or crates were taken
    std::vector<std::string> played;
};

TEST_F(SoundInPlayTest, EveryCoinOfEveryNamedLevelChimes) {
    int levels = 0;
    for (auto& [name, stages] : routes.items()) {
        if (name.rfind("endless/", 0) == 0) continue;
        const auto& names = game->levelNames;
        const int level = static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
        ASSERT_LT(level, static_cast<int>(names.size())) << name;
        PlayLevel(level);
        for (size_t k = 0; k < stages.size(); ++k) {
            const std::string where = name + " " + stages[k]["stage"].get<std::string>();
            const int coinsBefore = game->coins;
            played.clear();
            pickupFrames = 0;
            const GameState end = Drive(stages[k]["win"]);
            EXPECT_EQ(end, k + 1 == stages.size() ? GameState::Success : GameState::StageSuccess) << where;
            const int collected = game->coins - coinsBefore;
            EXPECT_EQ(collected, stages[k]["pickups"].get<int>()) << where;
            // Crates shatter instead of chiming. Two pickups reached in one frame (a pair of
            // coins side by side) are one moment and one sound; every other pickup has its own.
            EXPECT_EQ(Count("coin") + Count("box_shatter"), pickupFrames)
                << where << ": a pickup reached while the last sound still rang made none (the closest two were "
                << closest << " frames apart)";
            if (k + 1 < stages.size()) {
                game->SetNextStage();
                game->ChangeGameState(GameState::ReadyToPlay);
            }
        }
        ++levels;
    }
    EXPECT_GE(levels, 6);
    EXPECT_EQ(TakeErrors(), "");
}

// The win jingle is started by the screen controller when the level is won.
TEST_F(SoundInPlayTest, WinningALevelPlaysTheWinJingleOnce) {
    ASSERT_TRUE(game->uiHandler.Get()) << "the game scene has no screen controller: nothing starts the music";
    const json& stages = routes["LevelCity_001"];
    PlayLevel(0);
    played.clear();
    ASSERT_EQ(Drive(stages[0]["win"]), GameState::Success);
    Step(30);
    SoundController* sound = game->SoundController.Get();
    ASSERT_NE(sound, nullptr);
    ASSERT_GE(sound->musicSource.size(), 2u);
    EXPECT_EQ(Count("music_win"), 1);
    EXPECT_TRUE(sound->musicSource[1]->IsPlaying()) << "the jingle is cut short";
    EXPECT_FALSE(sound->musicSource[1]->Voice().Loop()) << "the jingle plays once";
    EXPECT_FALSE(sound->musicSource[0]->IsPlaying()) << "the menu music is stopped for it";
    EXPECT_EQ(TakeErrors(), "");
}

}  // namespace
