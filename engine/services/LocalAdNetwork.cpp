/*
 * Simulates rewarded videos on a clock that moves only in Advance. Calls from the game record
 * state, queue a failure or set a due time; Advance then raises queued failures, takes the current
 * video from Requested through Playing to Idle, and finally reports availability if it is due.
 * FinishVideo schedules the next video, so the cycle repeats. No video becomes available until
 * Init has accepted a key and the rewarded-video unit.
 */
#include "engine/services/LocalAdNetwork.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace dl {
namespace {
// A video ends on the frame whose clock reaches its length, despite float sums.
constexpr double kClockSlack = 1e-6;

// Keys in extra follow op and placement in the order given; one with the same name as either would
// overwrite its value.
void TraceAd(const char* op, const std::string& placement,
             nlohmann::ordered_json extra = nlohmann::ordered_json::object()) {
    if (!Trace::Enabled()) return;
    nlohmann::ordered_json fields = {{"op", op}, {"placement", placement}};
    for (auto& [key, value] : extra.items()) fields[key] = value;
    Trace::Emit("ad", std::move(fields));
}

// JSON quoting escapes control characters, and the replace handler substitutes invalid UTF-8,
// where the default handler would throw.
std::string Quoted(std::string_view text) {
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

LocalAdNetwork::LocalAdNetwork(LocalAdNetworkOptions options) : options_(std::move(options)) {}

void LocalAdNetwork::SetUserId(std::string_view userId) {
    userId_ = std::string(userId);
    TraceAd("set_user_id", "");
}

void LocalAdNetwork::Init(std::string_view appKey, const std::vector<AdUnit>& adUnits) {
    const bool keyOk = IsWellFormedAppKey(appKey);
    TraceAd("init", "", {{"keyValid", keyOk}});
    if (initialised_) {
        Log::Error("ad network: init called again; the first init stays in force");
        return;
    }
    // Set before the key and unit checks, so an init that fails them still counts as the one init
    // and cannot be retried.
    initialised_ = true;
    if (!keyOk) {
        Log::Error("ad network: the application key " + Quoted(appKey) +
                   " is not 8 hexadecimal digits; rewarded videos stay unavailable");
        return;
    }
    bool rewarded = false;
    for (AdUnit unit : adUnits) rewarded = rewarded || unit == AdUnit::RewardedVideo;
    if (!rewarded) {
        Log::Error("ad network: init without the rewarded-video ad unit; rewarded videos stay unavailable");
        return;
    }
    canServe_ = true;
    ScheduleAvailability();
}

void LocalAdNetwork::SetConsent(bool consent) {
    consent_ = consent;
    TraceAd("set_consent", "", {{"consent", consent}});
}

void LocalAdNetwork::ShowRewardedVideo(std::string_view placementName) {
    std::string placement(placementName);
    TraceAd("show", placement);
    // The first failing check decides the code: an empty placement during a running video reports
    // 4, not 3. Fail only queues, so the caller hears of it in a later Advance.
    if (placement.empty())
        return Fail(kAdErrorEmptyPlacement, "a rewarded video needs a placement name", placement);
    if (video_ != VideoState::Idle)
        return Fail(kAdErrorAlreadyShowing, "a rewarded video is already showing", placement);
    if (options_.failShow)
        return Fail(kAdErrorShowFailureRequested, "showing failed (requested by the options)", placement);
    if (!available_) return Fail(kAdErrorNoVideoAvailable, "no rewarded video is available", placement);
    video_ = VideoState::Requested;
    // The overlay stays hidden until the next unpaused Advance opens the video; until then this
    // state mainly carries the placement name.
    overlay_ = AdOverlayState{false, options_.videoSeconds, options_.videoSeconds, placement};
}

void LocalAdNetwork::OnApplicationPause(bool paused) {
    paused_ = paused;
    TraceAd("pause", "", {{"paused", paused}});
}

void LocalAdNetwork::CloseVideoEarly() {
    // Ignored while idle, since a flag left set would close the next video as soon as it was
    // requested.
    if (video_ != VideoState::Idle) closeEarly_ = true;
}

void LocalAdNetwork::Tick(World& world) { Advance(world.DeltaTime()); }

void LocalAdNetwork::Advance(float seconds) {
    if (paused_) return;  // an SDK in the background delivers nothing
    clock_ += seconds;

    // Handlers may show another video or fail again; take the list first.
    std::vector<PendingFailure> failures;
    failures.swap(failures_);
    for (const PendingFailure& f : failures) {
        TraceAd("show_failed", f.placement, {{"code", f.error.code}, {"description", f.error.description}});
        events.showFailed.Raise(f.error);
    }

    if (video_ == VideoState::Requested) {
        if (closeEarly_) {
            FinishVideo(true);
        } else {
            video_ = VideoState::Playing;
            // The length counts from the opening frame: opened at clock 10 with videoSeconds 3,
            // the video ends on the first frame that reaches 13, less the slack.
            videoEndsAt_ = clock_ + options_.videoSeconds;
            overlay_.showing = true;
            const std::string placement = overlay_.placement;
            TraceAd("opened", placement);
            events.opened.Raise();
            SetAvailable(false);  // the prepared video is used up
            TraceAd("started", placement);
            events.started.Raise();
        }
    } else if (video_ == VideoState::Playing) {
        overlay_.secondsLeft = static_cast<float>(std::max(0.0, videoEndsAt_ - clock_));
        // An early close wins even on the frame where the video reaches its full length, so that
        // frame gives no reward.
        if (closeEarly_) FinishVideo(true);
        else if (clock_ + kClockSlack >= videoEndsAt_) FinishVideo(false);
    }

    // Runs after the video step, so with a delay of 0 a finished video is followed by the
    // availability event in the same Advance. The due time is cleared before raising, which makes
    // the report happen once.
    if (availableAt_ >= 0 && clock_ + kClockSlack >= availableAt_) {
        availableAt_ = -1;
        SetAvailable(true);
    }
}

// Ends the video and raises its closing events. After a played video available_ is still false
// here, so a show from one of these handlers is queued as a failure; after a close before opening,
// the unused video is still available and can be requested at once.
void LocalAdNetwork::FinishVideo(bool early) {
    // State first: a handler may ask for the next video straight away.
    const std::string placement = overlay_.placement;
    video_ = VideoState::Idle;
    closeEarly_ = false;
    overlay_ = AdOverlayState{};
    ScheduleAvailability();

    if (early) {
        TraceAd("closed", placement, {{"early", true}});
        events.closed.Raise();
        return;
    }
    TraceAd("ended", placement);
    events.ended.Raise();
    const AdPlacementInfo info{placement, options_.rewardName, options_.rewardAmount};
    auto rewarded = [&] {
        TraceAd("rewarded", placement, {{"reward", info.rewardName}, {"amount", info.rewardAmount}});
        events.rewarded.Raise(info);
    };
    auto closed = [&] {
        TraceAd("closed", placement);
        events.closed.Raise();
    };
    if (options_.rewardedBeforeClosed) {
        rewarded();
        closed();
    } else {
        closed();
        rewarded();
    }
}

void LocalAdNetwork::Fail(int code, std::string description, std::string placement) {
    failures_.push_back({AdError{code, std::move(description)}, std::move(placement)});
}

void LocalAdNetwork::ScheduleAvailability() {
    // A video closed before it opened was never used up, so available_ is still true and nothing
    // needs scheduling.
    if (!canServe_ || !options_.available || available_) return;
    availableAt_ = clock_ + options_.availabilityDelaySeconds;
}

void LocalAdNetwork::SetAvailable(bool available) {
    // Raises on changes only, so handlers never get the same value twice in a row.
    if (available_ == available) return;
    available_ = available;
    TraceAd("availability", "", {{"available", available}});
    events.availabilityChanged.Raise(available);
}

}  // namespace dl
