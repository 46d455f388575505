// Stored numbers at the ends of the int range: whatever the save file holds,
// stepping a counter or a level saturates instead of wrapping (coins do not turn
// negative, the last level does not turn into the tutorial).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "engine/services/AdNetwork.h"
#include "engine/services/Services.h"
#include "game/save/StoredNumbers.h"
#include "tests/game/core/GameFixture.h"
#include "tests/support/RecordingAds.h"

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

class StoredLimitsTest : public GameFixture {
protected:
    void SetUp() override {
        dl::Services::SetAds(&ads);
        GameFixture::SetUp();
        game->RegisterToAdEvents();
    }
    dltest::RecordingAds ads;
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

// The saved price of the next car is outside input too: a negative one must not
// pay the player for a car, one near the int range must not wrap on the step.
TEST_F(StoredLimitsTest, APriceTheGameNeverAsksCostsWhatItsStepsGive) {
    LocalDataManager& store = LocalDataManager::Instance();
    const struct {
        int storedCost, extraCarsOpen, coinsBefore;
        bool bought;
        int coinsAfter, costAfter;
    } cases[] = {
        {-500, 0, 100, false, 100, -500},          // not a gain of 600 coins
        {-500, 0, 1000, true, 750, 500},           // one car owned: the first purchase, 250
        {INT_MIN, 2, 1000, true, 250, 1000},       // three owned: the third purchase, 750
        {INT_MAX, 0, INT_MAX, true, INT_MAX - 250, 500},
        {INT_MAX - 100, 9, 5000, true, 4000, 1000},  // never above 1000
        {750, 0, 1000, true, 250, 1000},           // a price the game asks is kept as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedCost);
        store.ClearData();
        for (int i = 1; i <= c.extraCarsOpen; ++i) store.SetCarOpen(i, true);
        store.SetCurrentCarCost(c.storedCost);
        game->coins = c.coinsBefore;
        errors.clear();
        EXPECT_EQ(game->PurchaseCar() != 0, c.bought);
        EXPECT_EQ(game->coins, c.coinsAfter);
        EXPECT_EQ(store.CurrentCarCost(), c.costAfter);
        const bool absurd = c.storedCost < 0 || c.storedCost > 1000;
        const std::string logged = "the saved price of the next car, " + std::to_string(c.storedCost) + ",";
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                                [&](const std::string& e) { return e.find(logged) != std::string::npos; }),
                  absurd ? 1 : 0);
    }
}

TEST_F(StoredLimitsTest, APickedUpCoinStopsAtTheIntRange) {
    game->coins = INT_MAX;
    game->IncreaseCoins(1);
    EXPECT_EQ(game->coins, INT_MAX);
}

}  // namespace
