// Where the game finds its platform services, kept in the current engine context.
// Each starts as the context's own built-in local implementation; tests (or the
// app) may put another in its place, which the locator does not own and which must
// outlive its use.
// Services::Tick is the frame driver: the app calls it once a frame, right after
// World::Step and before rendering, so the ad overlay, the analytics check and the
// tweens follow that World's clock. Everything here runs on the main thread.
#pragma once
#include "engine/services/AdNetwork.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/HapticsService.h"
#include "engine/services/TweenService.h"

namespace dl {

class LocalAdNetwork;
class LocalAnalytics;
class LocalHaptics;
class TweenRunner;
class World;

class Services {
public:
    static AdNetwork& Ads();
    static AnalyticsService& Analytics();
    static HapticsService& Haptics();
    static TweenService& Tweens();

    // Null puts the built-in implementation back.
    static void SetAds(AdNetwork* ads);
    static void SetAnalytics(AnalyticsService* analytics);
    static void SetHaptics(HapticsService* haptics);
    static void SetTweens(TweenService* tweens);

    // The built-in implementations, for their options and the overlay state.
    static LocalAdNetwork& BuiltInAds();
    static LocalAnalytics& BuiltInAnalytics();
    static LocalHaptics& BuiltInHaptics();
    static TweenRunner& BuiltInTweens();

    // Ticks each service in use that does timed work.
    static void Tick(World& world);
};

}  // namespace dl
