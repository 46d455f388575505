// Plays the levels in the real game, one test per level (so that ctest runs them side by
// side): each stage of a named level and each variant of an endless template is driven
// with the input scripts it was laid out for (level_routes.json, written by the content
// generator) — once as a player holding the on-screen buttons would ("win") and once with
// the keyboard's A and D, which slow the car while held ("keys") — and must be won with the
// car untouched. Driving straight on instead must end in a wreck, after which a restart of
// the stage can still win. Endless templates are played on laps 1, 2, 3 and 26, and on the
// first lap that follows the named levels; each of their variants is also crashed into.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/core/GameData.h"
#include "tests/content/ContentFixture.h"

namespace contenttest {
namespace {

using nlohmann::json;

const json& Routes() {
    static const json routes = [] {
        std::ifstream in(CONTENT_ROUTES_FILE);
        return json::parse(in, nullptr, false);
    }();
    return routes;
}

std::vector<std::string> RouteNames(bool endless) {
    std::vector<std::string> out;
    if (Routes().is_discarded()) return out;
    for (auto& [name, stages] : Routes().items())
        if ((name.rfind("endless/", 0) == 0) == endless) out.push_back(name);
    return out;
}

enum class Steer { Buttons, Keys };

class PlaythroughTest : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        ASSERT_FALSE(Routes().is_discarded()) << CONTENT_ROUTES_FILE;
        world->LoadScene(1);
        for (int i = 0; i < 300 && !(GameData::data && GameData::data->gameState == GameState::Playing); ++i) Step();
        game = GameData::data;
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->gameState, GameState::Playing) << "the first run did not reach the tutorial";
        ASSERT_EQ(TakeErrors(), "");
    }

    // Builds the level of `level` and checks the game built that template, not the fallback.
    void BuildLevel(int level, int car, const std::string& expected) {
        game->currentLevel = level;
        game->currentCarIndex = car;
        game->CreateTheLevel();
        game->ChangeGameState(GameState::ReadyToPlay);
        dl::SceneObject* built = world->FindWithTag("level");
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->Name(), expected.substr(expected.find('/') + 1));
    }

    void Hold(Steer steer, bool left, bool right) {
        if (steer == Steer::Buttons) {
            game->isPressingLeft = left;
            game->isPressingRight = right;
        } else {
            dl::Input::Get().SetKey(dl::Key::A, left);
            dl::Input::Get().SetKey(dl::Key::D, right);
        }
    }

    // Holds the buttons or keys frame by frame as the script says, until the stage is decided.
    GameState Drive(const json& script, Steer steer) {
        for (const json& part : script) {
            const int frames = part[0].get<int>();
            const std::string key = part[1].get<std::string>();
            for (int f = 0; f < frames; ++f) {
                Hold(steer, key == "L", key == "R");
                Step();
                if (game->gameState != GameState::Playing) break;
            }
            if (game->gameState != GameState::Playing) break;
        }
        Hold(steer, false, false);
        Step();  // the keys' release reaches the input
        return game->gameState;
    }

    // What the stage-complete screen does between two stages.
    void NextStage() {
        game->SetNextStage();
        game->ChangeGameState(GameState::ReadyToPlay);
    }

    // untouched: the car must end with full health; false after a restart, when the
    // crash may have knocked a cone onto the route.
    void ExpectWon(const json& stage, Steer steer, bool last, const std::string& where, bool untouched = true) {
        ASSERT_TRUE(stage.contains("win") && stage.contains("keys")) << where;
        EXPECT_EQ(game->currentStageCoinTarget, stage["pickups"].get<int>()) << where;
        const GameState end = Drive(stage[steer == Steer::Buttons ? "win" : "keys"], steer);
        EXPECT_EQ(end, last ? GameState::Success : GameState::StageSuccess)
            << where << ": collected " << game->collectedCoinsInStage << " of " << game->currentStageCoinTarget;
        if (untouched)
            EXPECT_EQ(game->carHealth, 1.0f) << where << ": the route touches a hazard";
        else
            EXPECT_GT(game->carHealth, 0.0f) << where;
    }

    int LevelIndex(const std::string& name) const {
        const auto& names = game->levelNames;
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    }

    GameData* game = nullptr;
};

class NamedLevelPlaythrough : public PlaythroughTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(NamedLevelPlaythrough, WonByButtonsAndByKeysAndLostByDrivingStraightOn) {
    const std::string name = GetParam();
    const json& stages = Routes()[name];
    const int level = LevelIndex(name);
    ASSERT_LT(level, static_cast<int>(game->levelNames.size())) << name << " is not in levelNames";
    for (Steer steer : {Steer::Buttons, Steer::Keys}) {
        const char* how = steer == Steer::Buttons ? " (buttons)" : " (A/D keys)";
        BuildLevel(level, (level * 7 + 3 + static_cast<int>(steer)) % GameData::NumberOfCars, name);
        ASSERT_EQ(game->currentStages.size(), stages.size()) << name;
        for (size_t k = 0; k < stages.size(); ++k) {
            const std::string where = name + " " + stages[k]["stage"].get<std::string>() + how;
            ASSERT_EQ(game->currentStage, static_cast<int>(k)) << where;
            ExpectWon(stages[k], steer, k + 1 == stages.size(), where);
            if (k + 1 < stages.size()) NextStage();
        }
    }
    BuildLevel(level, (level * 5 + 12) % GameData::NumberOfCars, name);
    for (size_t k = 0; k < stages.size(); ++k) {
        const std::string where = name + " " + stages[k]["stage"].get<std::string>();
        ASSERT_TRUE(stages[k].contains("crash")) << where;
        EXPECT_EQ(Drive(stages[k]["crash"], Steer::Buttons), GameState::Failed)
            << where << ": nothing stops a car that goes straight";
        EXPECT_EQ(game->carHealth, 0.0f) << where;
        game->RestartTheStage();
        ExpectWon(stages[k], Steer::Buttons, k + 1 == stages.size(), where + " after a restart", false);
        if (k + 1 < stages.size()) NextStage();
    }
    EXPECT_EQ(TakeErrors(), "") << name;
}

INSTANTIATE_TEST_SUITE_P(Levels, NamedLevelPlaythrough, ::testing::ValuesIn(RouteNames(false)),
                         [](const auto& info) { return info.param; });

TEST(LevelRoutes, NameEveryNamedLevel) {
    std::vector<std::string> names = RouteNames(false);
    std::vector<std::string> expected = GameData::DefaultLevelNames();
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

class EndlessPlaythrough : public PlaythroughTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(EndlessPlaythrough, EveryLapPlaysVariantsThatAreWon) {
    const std::string name = GetParam();
    const int templates = static_cast<int>(game->endlessLevelTemplates.size());
    int t = 0;
    while (t < templates && game->endlessLevelTemplates[t].name != name) ++t;
    ASSERT_LT(t, templates) << name << " is not among GameData's endless templates";
    std::map<std::string, std::vector<json>> variants;  // by stage tag, in variant order
    for (const json& v : Routes()[name]) variants[v["stage"].get<std::string>()].push_back(v);
    ASSERT_EQ(variants.size(), 4u) << name;
    // With two or three variants a tag, laps 1 to 3 play every one of them. Their level
    // indices lie among the named levels, where only the video-recording mode plays the
    // endless rule; the first lap after the named levels and lap 26 come in play order.
    const int firstLap = (static_cast<int>(game->levelNames.size()) - t + templates - 1) / templates;
    for (const int lap : {1, 2, 3, firstLap, 26}) {
        const int level = lap * templates + t;
        game->mVideoRecordingMode = level < static_cast<int>(game->levelNames.size());
        for (Steer steer : {Steer::Buttons, Steer::Keys}) {
            if (lap > 3 && steer == Steer::Keys) continue;
            BuildLevel(level, (lap + t * 8) % GameData::NumberOfCars, name);
            for (int k = 1; k <= 4; ++k) {
                const std::vector<json>& list = variants["stage" + std::to_string(k)];
                const json& stage = list[lap % list.size()];
                const std::string where = name + " lap " + std::to_string(lap) + " stage" + std::to_string(k) +
                                          " variant " + std::to_string(stage["variant"].get<int>()) +
                                          (steer == Steer::Buttons ? " (buttons)" : " (A/D keys)");
                ExpectWon(stage, steer, k == 4, where);
                if (k < 4) NextStage();
            }
        }
    }
    // Every variant is lost by driving straight on, and won after a restart.
    for (const int lap : {1, 2, 3}) {
        game->mVideoRecordingMode = true;
        BuildLevel(lap * templates + t, (lap * 5 + t) % GameData::NumberOfCars, name);
        for (int k = 1; k <= 4; ++k) {
            const std::vector<json>& list = variants["stage" + std::to_string(k)];
            const json& stage = list[lap % list.size()];
            const std::string where = name + " lap " + std::to_string(lap) + " stage" + std::to_string(k) +
                                      " variant " + std::to_string(stage["variant"].get<int>());
            ASSERT_TRUE(stage.contains("crash")) << where;
            EXPECT_EQ(Drive(stage["crash"], Steer::Buttons), GameState::Failed)
                << where << ": nothing stops a car that goes straight";
            game->RestartTheStage();
            ExpectWon(stage, Steer::Buttons, k == 4, where + " after a restart", false);
            if (k < 4) NextStage();
        }
    }
    game->mVideoRecordingMode = false;
    EXPECT_EQ(TakeErrors(), "") << name;
}

INSTANTIATE_TEST_SUITE_P(Templates, EndlessPlaythrough, ::testing::ValuesIn(RouteNames(true)),
                         [](const auto& info) { return info.param.substr(info.param.find('/') + 1); });

}  // namespace
}  // namespace contenttest
