// The ad mediation network as the game uses it: set-up, rewarded videos by
// placement name, consent, user id, application pause, and the seven
// rewarded-video events. The outcome of a shown video arrives only through the
// events, never as a return value; callers reach the network through Services::Ads().
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/ServiceEvent.h"

namespace dl {

enum class AdUnit { RewardedVideo, Interstitial, Banner };

// What the rewarded event carries: the placement the video was shown for and its reward.
struct AdPlacementInfo {
    std::string placementName;
    std::string rewardName;
    int rewardAmount = 0;
};

struct AdError {
    int code = 0;
    std::string description;
};

struct AdNetworkEvents {
    ServiceEvent<> opened;
    ServiceEvent<> closed;
    ServiceEvent<bool> availabilityChanged;
    ServiceEvent<> started;
    ServiceEvent<> ended;
    ServiceEvent<const AdPlacementInfo&> rewarded;
    ServiceEvent<const AdError&> showFailed;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    virtual void SetUserId(std::string_view userId) = 0;
    // The application key of the platform and the ad units to prepare, in order.
    virtual void Init(std::string_view appKey, const std::vector<AdUnit>& adUnits) = 0;
    virtual void SetConsent(bool consent) = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo(std::string_view placementName) = 0;
    virtual void OnApplicationPause(bool paused) = 0;

    // Public so that a recording implementation in a test can raise them too.
    AdNetworkEvents events;
};

// An application key is exactly 8 hexadecimal digits (either case).
bool IsWellFormedAppKey(std::string_view key);

}  // namespace dl
