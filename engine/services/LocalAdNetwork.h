// The ad network that runs on a desktop: a shown rewarded video is a full-screen
// overlay that "plays" for a few seconds of World time and then reports its
// outcome through the events. Every call and every event is traced as "ad".
// Events are raised only from Tick, never inside a call the game makes, so a
// handler never runs in the middle of the caller's own operation.
#pragma once
#include <string>
#include <vector>

#include "engine/services/AdNetwork.h"
#include "engine/services/FrameDriven.h"

namespace dl {

// Set from the command line so tests can steer the flow.
struct LocalAdNetworkOptions {
    bool available = true;               // false: no video ever becomes available
    bool rewardedBeforeClosed = true;    // the order of the last two events of a video
    bool failShow = false;               // every show reports show-failed instead of playing
    float availabilityDelaySeconds = 2;  // after init, and again after each video
    float videoSeconds = 3;              // how long a video plays
    std::string rewardName = "reward";
    int rewardAmount = 1;
};

// What the UI needs to draw the overlay.
struct AdOverlayState {
    bool showing = false;
    float secondsLeft = 0;
    float totalSeconds = 0;
    std::string placement;
};

// Codes of the show-failed events this network raises.
enum AdErrorCode : int {
    kAdErrorShowFailureRequested = 1,  // LocalAdNetworkOptions::failShow
    kAdErrorNoVideoAvailable = 2,
    kAdErrorAlreadyShowing = 3,
    kAdErrorEmptyPlacement = 4,
};

class LocalAdNetwork : public AdNetwork, public FrameDriven {
public:
    explicit LocalAdNetwork(LocalAdNetworkOptions options = {});

    void SetOptions(const LocalAdNetworkOptions& options) { options_ = options; }
    const LocalAdNetworkOptions& Options() const { return options_; }

    void SetUserId(std::string_view userId) override;
    void Init(std::string_view appKey, const std::vector<AdUnit>& adUnits) override;
    void SetConsent(bool consent) override;
    bool IsRewardedVideoAvailable() const override { return available_; }
    void ShowRewardedVideo(std::string_view placementName) override;
    void OnApplicationPause(bool paused) override;

    // Moves the network's clock on by the World's frame time and raises what is due.
    void Tick(World& world) override;
    // The same with an explicit frame time; the clock stands still while paused.
    void Advance(float seconds);

    // The player closes the overlay before the video ends: closed is raised at the
    // next tick, without ended or rewarded.
    void CloseVideoEarly();

    const AdOverlayState& Overlay() const { return overlay_; }
    bool Initialised() const { return initialised_; }
    const std::string& UserId() const { return userId_; }
    bool Consent() const { return consent_; }
    bool Paused() const { return paused_; }

private:
    enum class VideoState { Idle, Requested, Playing };
    void Fail(int code, std::string description, std::string placement);
    void FinishVideo(bool early);
    void ScheduleAvailability();
    void SetAvailable(bool available);

    LocalAdNetworkOptions options_;
    double clock_ = 0;
    bool paused_ = false;
    bool initialised_ = false;
    bool canServe_ = false;  // a good key and the rewarded-video unit
    bool available_ = false;
    double availableAt_ = -1;  // clock time of the next availability report, or < 0
    std::string userId_;
    bool consent_ = false;
    VideoState video_ = VideoState::Idle;
    double videoEndsAt_ = 0;
    bool closeEarly_ = false;
    AdOverlayState overlay_;
    struct PendingFailure {
        AdError error;
        std::string placement;
    };
    std::vector<PendingFailure> failures_;
};

}  // namespace dl
