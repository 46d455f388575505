// Rewarded videos: asking the ad network for one, counting requests for the
// analytics events, and granting the reward when the network reports it. The
// closed and rewarded events of one video may come in either order.
#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "game/core/GameData.h"
#include "game/core/ScreenController.h"
#include "game/save/LocalDataManager.h"
#include "game/save/StoredNumbers.h"

// RewardedVideoAdRewardedEvent compares the reported placement with these same strings as
// literals, so a changed name must be changed there too.
const char* PlacementName(RewardedPlacement placement) {
    switch (placement) {
        case RewardedPlacement::RewardedCarUpgrade: return "UpgradeCar";
        case RewardedPlacement::RewardedStageContinue: return "ContinueLevel";
        case RewardedPlacement::RewardedCoins: return "CoinReward";
        default: return "NONE";
    }
}

namespace {
// True for 10, 20 and so on to 90, then for 100, 200, 300; 110 is not a milestone.
bool IsLifetimeMilestone(int lifetime) {
    return (lifetime <= 99 && lifetime % 10 == 0) || (lifetime >= 100 && lifetime % 100 == 0);
}
}  // namespace

// Counts requests, not finished videos: both counters go up whether or not the network shows
// anything, and also when analytics is unavailable.
void GameData::ShowRewardedVideoAd(RewardedPlacement placement) {
    // Cleared before the request, so that the close of an earlier video is not taken for the close
    // of this one.
    rewardedVideoAdClosedAlreadyCalled = false;
    const std::string name = PlacementName(placement);
    dl::Services::Ads().ShowRewardedVideo(name);
    LocalDataManager& store = LocalDataManager::Instance();
    const int lifetime = AddSaturating(store.RewardedShownLifetime(), 1);
    store.SetRewardedShownLifetime(lifetime);
    const int session = ++rewardedShownSession;
    if (!isAnalyticsAvailable) return;
    dl::AnalyticsService& analytics = dl::Services::Analytics();
    // At most one of the two counting events is sent, and the lifetime one wins: lifetime 20 with
    // session 5 logs only Rewarded_lifetime_20, while lifetime 21 with session 5 logs
    // Rewarded_started_5. The placement event follows in either case.
    if (IsLifetimeMilestone(lifetime))
        analytics.LogEvent("Rewarded_lifetime_" + std::to_string(lifetime));
    else if (session % 5 == 0)
        analytics.LogEvent("Rewarded_started_" + std::to_string(session));
    analytics.LogEvent("Rewarded_video", "placements", name);
}

// The flag makes a second call harmless; without it each event would be handled twice and the
// first set of tokens would be lost.
void GameData::RegisterToAdEvents() {
    dl::Log::Info("RegisterToAdEvents");
    if (areAdCallbacksEnabled) return;
    dl::Log::Info("RegisterToAdEvents for real!");
    dl::AdNetworkEvents& e = dl::Services::Ads().events;
    // The handlers capture a Ref: an event raised after this object is gone does nothing.
    dl::Ref<GameData> self(this);
    // The token positions are fixed: DeRegisterToAdEvents gives each one back to the same event by
    // its index.
    adTokens_[0] = e.opened.Subscribe([self] { if (self) self->RewardedVideoAdOpenedEvent(); });
    adTokens_[1] = e.closed.Subscribe([self] { if (self) self->RewardedVideoAdClosedEvent(); });
    adTokens_[2] = e.availabilityChanged.Subscribe([self](bool available) {
        if (self) self->RewardedVideoAvailabilityChangedEvent(available);
    });
    adTokens_[3] = e.started.Subscribe([self] { if (self) self->RewardedVideoAdStartedEvent(); });
    adTokens_[4] = e.ended.Subscribe([self] { if (self) self->RewardedVideoAdEndedEvent(); });
    adTokens_[5] = e.rewarded.Subscribe([self](const dl::AdPlacementInfo& p) {
        if (self) self->RewardedVideoAdRewardedEvent(p);
    });
    adTokens_[6] = e.showFailed.Subscribe([self](const dl::AdError& error) {
        if (self) self->RewardedVideoAdShowFailedEvent(error);
    });
    areAdCallbacksEnabled = true;
}

// Undoes RegisterToAdEvents and clears the flag, so the handlers can be subscribed again later.
// Does nothing when they are not subscribed.
void GameData::DeRegisterToAdEvents() {
    dl::Log::Info("DeRegisterToAdEvents");
    if (!areAdCallbacksEnabled) return;
    dl::Log::Info("DeRegisterToAdEvents for real");
    dl::AdNetworkEvents& e = dl::Services::Ads().events;
    e.opened.Unsubscribe(adTokens_[0]);
    e.closed.Unsubscribe(adTokens_[1]);
    e.availabilityChanged.Unsubscribe(adTokens_[2]);
    e.started.Unsubscribe(adTokens_[3]);
    e.ended.Unsubscribe(adTokens_[4]);
    e.rewarded.Unsubscribe(adTokens_[5]);
    e.showFailed.Unsubscribe(adTokens_[6]);
    for (int& token : adTokens_) token = 0;
    areAdCallbacksEnabled = false;
}

void GameData::SetGDPRAskedToAdComponent(bool askedAndAccepted) { dl::Services::Ads().SetConsent(askedAndAccepted); }

void GameData::RewardedVideoAdOpenedEvent() { dl::Log::Info("Video RewardedVideoAdOpenedEvent"); }
void GameData::RewardedVideoAdStartedEvent() { dl::Log::Info("Video RewardedVideoAdStartedEvent"); }
void GameData::RewardedVideoAdEndedEvent() { dl::Log::Info("Video RewardedVideoAdEndedEvent"); }

void GameData::RewardedVideoAvailabilityChangedEvent(bool available) {
    dl::Log::Info("Video RewardedVideoAvailabilityChangedEvent");
    rewardedVideoAvailability = available;
}

// Only logs; the counters raised by the request are not taken back.
void GameData::RewardedVideoAdShowFailedEvent(const dl::AdError& error) {
    dl::Log::Info("Video RewardedVideoAdShowFailedEvent: " + error.description);
}

// Handles the order rewarded, then closed: the rewarded event has left shouldBeRewardedCarUpgrade
// set, and the upgrade is granted here. If closed comes first, there is nothing to grant yet and
// only the closed flag is left for the rewarded event.
void GameData::RewardedVideoAdClosedEvent() {
    dl::Log::Info("Video RewardedVideoAdClosedEvent");
    // Set before the screen check, so the rewarded event learns of the close even without a screen
    // controller.
    rewardedVideoAdClosedAlreadyCalled = true;
    ScreenController* screens = uiHandler.Get();
    if (!screens) return;
    if (shouldBeRewardedCarUpgrade) {
        dl::Log::Info("Video RewardedVideoAdClosedEvent: shouldBeRewardedCarUpgrade");
        // Cleared before the callback, so one reward starts one upgrade.
        shouldBeRewardedCarUpgrade = false;
        screens->CallbackFromRewardedVideoSuccess();
    }
}

// Only the car upgrade waits for the video to close, since it plays on the success screen.
// Continuing and coins are granted at once in either order, and an unknown placement grants
// nothing.
void GameData::RewardedVideoAdRewardedEvent(const dl::AdPlacementInfo& placement) {
    dl::Log::Info("Video RewardedVideoAdRewardedEvent");
    dl::Log::Info("Rewarded placement was: " + placement.placementName);
    shouldBeRewardedCarUpgrade = false;
    const std::string& name = placement.placementName;
    if (name == "UpgradeCar") {
        dl::Log::Info("CarUpgrade Video RewardedVideoAdRewardedEvent");
        shouldBeRewardedCarUpgrade = true;
        if (rewardedVideoAdClosedAlreadyCalled) {
            // Closed came first: grant it now.
            rewardedVideoAdClosedAlreadyCalled = false;
            // Both flags are reset before granting, so a further closed event finds no pending
            // upgrade.
            shouldBeRewardedCarUpgrade = false;
            if (ScreenController* screens = uiHandler.Get()) screens->CallbackFromRewardedVideoSuccess();
        }
    } else if (name == "ContinueLevel") {
        dl::Log::Info("ContinueLevel Video RewardedVideoAdRewardedEvent");
        ResetTheCar();
        ChangeGameState(GameState::ReadyToPlay);
    } else if (name == "CoinReward") {
        dl::Log::Info("CoinReward Video RewardedVideoAdRewardedEvent");
        // Adds 100 coins, 250 becoming 350, and stops at the largest int instead of overflowing.
        // The new total is saved right away.
        coins = AddSaturating(coins, 100);
        LocalDataManager::Instance().SetCoins(coins);
    }
}
