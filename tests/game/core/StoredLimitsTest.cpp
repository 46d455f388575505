// Stored numbers at the ends of the int range: whatever the save file holds,
// stepping a counter or a level saturates instead of wrapping (coins do not turn
// negative, the last level does not turn into the tutorial).
#include <gtest/gtest.h>

#include <climits>

#include "engine/services/AdNetwork.h"
#include "engine/services/Services.h"
#include "game/save/StoredNumbers.h"
#include "tests/game/core/GameFixture.h"

namespace {

TEST(StoredNumbers, AddSaturatingStopsAtTheIntRange) {
    const struct {
        int value, step, sum;
    } cases[] = {
        {5, 100, 105},         {INT_MAX - 50, 100, INT_MAX}, {INT_MAX, 1, INT_MAX}, {INT_MAX - 1, 1, INT_MAX},
        {INT_MIN, -1, INT_MIN}, {INT_MIN, 1, INT_MIN + 1},    {-1, 1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(AddSaturating(c.value, c.step), c.sum) << c.value << " + " << c.step;
}

class SilentAds : public dl::AdNetwork {
public:
    void SetUserId(std::string_view) override {}
    void Init(std::string_view, const std::vector<dl::AdUnit>&) override {}
    void SetConsent(bool) override {}
    bool IsRewardedVideoAvailable() const override { return true; }
    void ShowRewardedVideo(std::string_view) override {}
    void OnApplicationPause(bool) override {}
};

class StoredLimitsTest : public GameFixture {
protected:
    void SetUp() override {
        dl::Services::SetAds(&ads);
        GameFixture::SetUp();
        game->RegisterToAdEvents();
    }
    void TearDown() override {
        GameFixture::TearDown();
        dl::Services::SetAds(nullptr);
    }
    SilentAds ads;
};

TEST_F(StoredLimitsTest, CountersAndTheLevelFromTheFileSaturate) {
    LocalDataManager& store = LocalDataManager::Instance();

    game->coins = INT_MAX - 50;
    game->ShowRewardedVideoAd(RewardedPlacement::RewardedCoins);
    ads.events.rewarded.Raise(dl::AdPlacementInfo{"CoinReward", "r", 1});
    EXPECT_EQ(game->coins, INT_MAX);
    EXPECT_EQ(store.Coins(), INT_MAX);

    store.SetRewardedShownLifetime(INT_MAX);
    game->ShowRewardedVideoAd(RewardedPlacement::RewardedCoins);
    EXPECT_EQ(store.RewardedShownLifetime(), INT_MAX);

    game->currentLevel = INT_MAX;
    game->IncreaseTheLevel();
    EXPECT_EQ(game->currentLevel, INT_MAX) << "the level is kept, not wrapped to the tutorial";
    EXPECT_EQ(store.CurrentLevel(), INT_MAX);
}

}  // namespace
