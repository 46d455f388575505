// The autopilot plays the real game unattended: from a stored level it starts the
// stages, steers from what it sees, moves on after each win and restarts after a
// wreck. It must win each of the first 20 levels within a few tries (two runs of ten
// levels, side by side under ctest), and report a line per level won and per wreck.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/autopilot/Autopilot.h"
#include "game/core/GameData.h"
#include "game/save/LocalDataManager.h"
#include "tests/content/ContentFixture.h"

namespace contenttest {
namespace {

constexpr int kLevels = 10;
constexpr int kMostTries = 3;
constexpr int kFrameBudget = 200000;  // a level takes a few thousand frames

class AutopilotTest : public ContentFixture, public ::testing::WithParamInterface<int> {};

TEST_P(AutopilotTest, WinsEachLevelWithinAFewTries) {
    const int first = GetParam();
    LocalDataManager::Instance().SetCurrentLevel(first);
    dl::SceneObject* holder = world->CreateObject("Autopilot");
    holder->SetSurvivesSceneChange(true);
    Autopilot* pilot = holder->AddComponent<Autopilot>();
    pilot->levelsToPlay = kLevels;
    std::vector<std::string> lines;
    pilot->report = [&](const std::string& line) { lines.push_back(line); };
    world->LoadScene(1);
    int frames = 0;
    while (!pilot->Finished() && frames < kFrameBudget) {
        Step();
        ++frames;
    }
    ASSERT_TRUE(pilot->Finished()) << "won " << pilot->LevelsWon() << " levels in " << frames << " frames";
    ASSERT_NE(GameData::data, nullptr);

    const std::regex won(R"(autopilot: level (\d+) (\S+) won in (\d+) tr(y|ies), (\d+) frames, (\d+) coins)");
    int expected = first;
    for (const std::string& line : lines) {
        std::smatch m;
        if (!std::regex_match(line, m, won)) {
            EXPECT_TRUE(line.find(" lost stage ") != std::string::npos || line.find(" restarts stage ") != std::string::npos)
                << line;
            continue;
        }
        EXPECT_EQ(std::stoi(m[1]), expected) << line;
        EXPECT_EQ(m[2].str(), GameData::data->levelNames[expected]) << line;
        EXPECT_LE(std::stoi(m[3]), kMostTries) << line;
        EXPECT_GT(std::stoi(m[6]), 0) << line;
        ++expected;
    }
    EXPECT_EQ(expected, first + kLevels);
}

INSTANTIATE_TEST_SUITE_P(FirstTwenty, AutopilotTest, ::testing::Values(0, 10),
                         [](const auto& info) { return "FromLevel" + std::to_string(info.param); });

}  // namespace
}  // namespace contenttest
