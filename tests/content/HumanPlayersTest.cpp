// The first ten levels are won by people, not only by the machine: ten seeded
// simulated players (the autopilot as a person, late by a reaction time and off on
// every hold) play each level, and the share that wins it within three tries must
// reach the level's goal: 95 % for levels 1 to 5, 80 % for 6 to 10. The full table,
// fifty players a level over all 80, is tools/content/human_win_rates.py's.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "game/autopilot/Autopilot.h"
#include "game/core/GameData.h"
#include "game/save/LocalDataManager.h"
#include "tests/content/ContentFixture.h"

namespace contenttest {
namespace {

constexpr int kPlayers = 10;
constexpr int kMostTries = 3;
constexpr int kFrameBudget = 40000;  // far more than three tries of an early level take

class HumanPlayersTest : public ContentFixture, public ::testing::WithParamInterface<int> {
protected:
    // True when the seed's player wins `level` (0-based) within kMostTries tries.
    bool Wins(int level, int seed, std::string& story) {
        NewWorld();
        LocalDataManager::Instance().SetCurrentLevel(level);
        dl::SceneObject* holder = world->CreateObject("Autopilot");
        holder->SetSurvivesSceneChange(true);
        Autopilot* pilot = holder->AddComponent<Autopilot>();
        pilot->BeHuman(static_cast<std::uint64_t>(seed));
        pilot->levelsToPlay = 1;
        int losses = 0;
        pilot->report = [&](const std::string& line) {
            story += "  player " + std::to_string(seed) + ": " + line + "\n";
            if (line.find(" lost stage ") != std::string::npos || line.find(" restarts stage ") != std::string::npos)
                ++losses;
        };
        world->LoadScene(1);
        for (int frame = 0; frame < kFrameBudget && !pilot->Finished() && losses < kMostTries; ++frame) Step();
        return pilot->Finished() && losses < kMostTries;
    }
};

TEST_P(HumanPlayersTest, EnoughPeopleWinTheLevelWithinThreeTries) {
    const int level = GetParam();  // 0-based
    const double goal = level < 5 ? 0.95 : 0.80;
    int wins = 0;
    std::string story;
    for (int seed = 1; seed <= kPlayers; ++seed) wins += Wins(level, seed, story) ? 1 : 0;
    EXPECT_GE(wins, goal * kPlayers) << "level " << level + 1 << ": " << wins << " of " << kPlayers << " won\n"
                                     << story;
}

INSTANTIATE_TEST_SUITE_P(FirstTen, HumanPlayersTest, ::testing::Range(0, 10),
                         [](const auto& info) { return "Level" + std::to_string(info.param + 1); });

}  // namespace
}  // namespace contenttest
