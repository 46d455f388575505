// Rewarded videos: the analytics milestones, each reward granted once in
// whichever order the closed and rewarded events come, and the subscriptions.
#include <gtest/gtest.h>

#include "engine/services/AdNetwork.h"
#include "engine/services/Services.h"
#include "game/core/ScreenController.h"
#include "tests/game/core/GameFixture.h"
#include "tests/support/RecordingAds.h"

namespace {
using dltest::RecordingAds;

class RecordingAnalytics : public dl::AnalyticsService {
public:
    std::vector<std::string> names;
    // The check completes at once with status 0, inside the call, so no test here has to deliver
    // it.
    void CheckDependencies(CheckCallback done) override { done(0); }
    void LogEvent(std::string_view n) override { names.emplace_back(n); }
    // The value is joined to the name, giving "Rewarded_video:ContinueLevel"; the parameter's own
    // name is left out.
    void LogEvent(std::string_view n, std::string_view, std::string_view v) override {
        names.push_back(std::string(n) + ":" + std::string(v));
    }
};

class UpgradeScreens : public ScreenController {
public:
    int granted = 0;
    void GameStateChanged() override {}
    void CallbackFromRewardedVideoSuccess() override { ++granted; }
    dl::SceneObject* FadeOutScreen() const override { return nullptr; }
};

class RewardedTest : public GameFixture {
protected:
    // The ads fake has to be installed before RegisterToAdEvents, which subscribes to its events.
    // The screens are added last, since they need the GameData object that the base class makes.
    void SetUp() override {
        dl::Services::SetAds(&ads);
        dl::Services::SetAnalytics(&analytics);
        GameFixture::SetUp();
        game->RegisterToAdEvents();
        screens = gameDataObject->AddComponent<UpgradeScreens>();
        // The car upgrade reward is reported through this handler, where `granted` counts it.
        game->uiHandler = screens;
    }
    // The amount sent is 1 for each placement. The coin test still expects 100, so the sum does
    // not come from the event.
    void Reward(const std::string& placement) { ads.events.rewarded.Raise(dl::AdPlacementInfo{placement, "r", 1}); }
    RecordingAds ads;
    RecordingAnalytics analytics;
    UpgradeScreens* screens = nullptr;
};
}  // namespace

// Both counters go up before they are compared: 9 becomes a lifetime of 10, and 4 becomes the 5th
// of the run. A lifetime of 150 or 101 passes without a milestone.
TEST_F(RewardedTest, MilestonesOfTheLifetimeAndTheRunCount) {
    game->isAnalyticsAvailable = true;
    struct Case {
        int lifetimeBefore, sessionBefore;
        std::vector<std::string> events;
    } cases[] = {
        {9, 9, {"Rewarded_lifetime_10", "Rewarded_video:ContinueLevel"}},  // no run event for 10
        {13, 4, {"Rewarded_started_5", "Rewarded_video:ContinueLevel"}},
        {149, 0, {"Rewarded_video:ContinueLevel"}},
        {199, 0, {"Rewarded_lifetime_200", "Rewarded_video:ContinueLevel"}},
        {100, 1, {"Rewarded_video:ContinueLevel"}},
    };
    for (const Case& c : cases) {
        LocalDataManager::Instance().SetRewardedShownLifetime(c.lifetimeBefore);
        game->rewardedShownSession = c.sessionBefore;
        analytics.names.clear();
        game->ShowRewardedVideoAd(RewardedPlacement::RewardedStageContinue);
        EXPECT_EQ(analytics.names, c.events) << c.lifetimeBefore;
        EXPECT_EQ(LocalDataManager::Instance().RewardedShownLifetime(), c.lifetimeBefore + 1);
    }
    EXPECT_EQ(ads.shown.back(), "ContinueLevel");
    // A value outside the enum still shows a video, under the placement name "NONE".
    game->ShowRewardedVideoAd(static_cast<RewardedPlacement>(7));
    EXPECT_EQ(ads.shown.back(), "NONE");
}

TEST_F(RewardedTest, NoEventsWithoutAnalytics) {
    game->ShowRewardedVideoAd(RewardedPlacement::RewardedCoins);
    EXPECT_TRUE(analytics.names.empty());
    // The count goes up even when no event may be sent.
    EXPECT_EQ(game->rewardedShownSession, 1);
}

TEST_F(RewardedTest, CarUpgradeIsGrantedOnceInEitherOrder) {
    // Both orders run on the same GameData, so the second round also shows that the first left no
    // pending reward behind.
    for (bool closedFirst : {false, true}) {
        screens->granted = 0;
        game->ShowRewardedVideoAd(RewardedPlacement::RewardedCarUpgrade);
        if (closedFirst) ads.events.closed.Raise();
        Reward("UpgradeCar");
        if (!closedFirst) ads.events.closed.Raise();
        ads.events.closed.Raise();  // a stray second close grants nothing more
        EXPECT_EQ(screens->granted, 1) << (closedFirst ? "closed first" : "rewarded first");
        EXPECT_FALSE(game->shouldBeRewardedCarUpgrade);
    }
}

TEST_F(RewardedTest, CoinRewardAddsExactlyOneHundredEvenWhenClosedFirst) {
    game->coins = 5;
    game->ShowRewardedVideoAd(RewardedPlacement::RewardedCoins);
    ads.events.closed.Raise();
    Reward("CoinReward");
    // 5 + 100 = 105, both in memory and in the stored data.
    EXPECT_EQ(game->coins, 105);
    EXPECT_EQ(LocalDataManager::Instance().Coins(), 105);
    EXPECT_EQ(screens->granted, 0);
}

TEST_F(RewardedTest, RegisteringTwiceSubscribesOnceAndAvailabilityIsKept) {
    // SetUp has already subscribed once, so this is the second call.
    game->RegisterToAdEvents();
    EXPECT_EQ(ads.events.rewarded.SubscriberCount(), 1);
    ads.events.availabilityChanged.Raise(true);
    EXPECT_TRUE(game->rewardedVideoAvailability);
    game->DeRegisterToAdEvents();
    // The second removal finds nothing to remove and the count stays at 0.
    game->DeRegisterToAdEvents();
    EXPECT_EQ(ads.events.rewarded.SubscriberCount(), 0);
    ads.events.availabilityChanged.Raise(false);
    EXPECT_TRUE(game->rewardedVideoAvailability) << "no longer listening";
}
