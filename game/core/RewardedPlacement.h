// The rewarded-video placements and the names the ad network knows them by.
#pragma once
#include <cstdint>

enum class RewardedPlacement : std::int32_t {
    RewardedCarUpgrade = 0,
    RewardedStageContinue = 1,
    RewardedCoins = 2,
    RewardedNone = 3,
};

// "UpgradeCar", "ContinueLevel", "CoinReward", and "NONE" for anything else.
const char* PlacementName(RewardedPlacement placement);
