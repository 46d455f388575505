/*
 * Hands out the ad, analytics, haptics and tween services of the current engine context. Each
 * getter returns the replacement if one is set and the built-in object otherwise, and Tick goes
 * through the same getters, so only the services in use are advanced.
 */
#include "engine/services/Services.h"

#include <memory>

#include "engine/core/EngineContext.h"
#include "engine/services/FrameDriven.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/LocalHaptics.h"
#include "engine/services/TweenRunner.h"

namespace dl {
namespace {
// The built-ins are owned here and exist even while replaced; the raw pointers are borrowed, and
// null selects the built-in.
struct Locator {
    std::unique_ptr<LocalAdNetwork> localAds = std::make_unique<LocalAdNetwork>();
    std::unique_ptr<LocalAnalytics> localAnalytics = std::make_unique<LocalAnalytics>();
    std::unique_ptr<LocalHaptics> localHaptics = std::make_unique<LocalHaptics>();
    std::unique_ptr<TweenRunner> localTweens = std::make_unique<TweenRunner>();
    AdNetwork* ads = nullptr;
    AnalyticsService* analytics = nullptr;
    HapticsService* haptics = nullptr;
    TweenService* tweens = nullptr;
};
// Looked up on each call rather than cached, so the answer follows a change of the current
// context.
Locator& State() { return EngineContext::Current().Part<Locator>(ContextSlot::Services); }

template <class Service>
void TickIfTimed(Service& service, World& world) {
    // The service interfaces need not know about FrameDriven: the cast asks the actual object, and
    // one without timed work yields null and is skipped.
    if (auto* timed = dynamic_cast<FrameDriven*>(&service)) timed->Tick(world);
}
}  // namespace

AdNetwork& Services::Ads() {
    Locator& s = State();
    return s.ads ? *s.ads : *s.localAds;
}
AnalyticsService& Services::Analytics() {
    Locator& s = State();
    return s.analytics ? *s.analytics : *s.localAnalytics;
}
HapticsService& Services::Haptics() {
    Locator& s = State();
    return s.haptics ? *s.haptics : *s.localHaptics;
}
TweenService& Services::Tweens() {
    Locator& s = State();
    return s.tweens ? *s.tweens : *s.localTweens;
}

void Services::SetAds(AdNetwork* ads) { State().ads = ads; }
void Services::SetAnalytics(AnalyticsService* analytics) { State().analytics = analytics; }
void Services::SetHaptics(HapticsService* haptics) { State().haptics = haptics; }
void Services::SetTweens(TweenService* tweens) { State().tweens = tweens; }

// These ignore any replacement, so options set through them have no effect on a service put in
// with the setters.
LocalAdNetwork& Services::BuiltInAds() { return *State().localAds; }
LocalAnalytics& Services::BuiltInAnalytics() { return *State().localAnalytics; }
LocalHaptics& Services::BuiltInHaptics() { return *State().localHaptics; }
TweenRunner& Services::BuiltInTweens() { return *State().localTweens; }

// A replaced built-in gets no ticks from here, so a dependency check pending in it stays pending
// until it is back in use. Each getter runs just before its tick, so a swap made during an earlier
// tick counts in the same frame.
void Services::Tick(World& world) {
    TickIfTimed(Ads(), world);
    TickIfTimed(Analytics(), world);
    TickIfTimed(Haptics(), world);
    TickIfTimed(Tweens(), world);
}

}  // namespace dl
