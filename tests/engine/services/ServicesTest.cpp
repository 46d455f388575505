// The locator: built-in services by default, replacements while set, and the
// frame tick reaching whichever service is in place.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/LocalHaptics.h"
#include "engine/services/Services.h"
#include "engine/services/TweenRunner.h"

using namespace dl;

namespace {
// Swaps the ad service in and out of the locator, comparing addresses to see which one is handed
// out, and ticks a world to show that the replacement and the built-in tweens are both reached.
// TimedAds counts its ticks and still passes each on to LocalAdNetwork. A nested EngineContext
// then shows that services and replacements belong to a context.
struct TimedAds : LocalAdNetwork {
    int ticks = 0;
    void Tick(World& world) override {
        ++ticks;
        LocalAdNetwork::Tick(world);
    }
};
}  // namespace

TEST(Services, HandsOutTheBuiltInsUntilReplacedAndTicksWhateverIsInPlace) {
    EXPECT_EQ(&Services::Ads(), static_cast<AdNetwork*>(&Services::BuiltInAds()));
    EXPECT_EQ(&Services::Analytics(), static_cast<AnalyticsService*>(&Services::BuiltInAnalytics()));
    EXPECT_EQ(&Services::Haptics(), static_cast<HapticsService*>(&Services::BuiltInHaptics()));
    EXPECT_EQ(&Services::Tweens(), static_cast<TweenService*>(&Services::BuiltInTweens()));

    World world;
    SceneObject* o = world.CreateObject("o");
    TimedAds ads;
    Services::SetAds(&ads);
    EXPECT_EQ(&Services::Ads(), static_cast<AdNetwork*>(&ads));
    // The move takes 0.1 s and the loop steps 10 × 0.02 = 0.2 s, so it ends with time to spare and
    // the exact target can be compared.
    Services::Tweens().MoveTo(o, {3, 0, 0}, 0.1f, Ease::Linear);
    for (int i = 0; i < 10; ++i) {
        world.Step(0.02f);
        Services::Tick(world);
    }
    EXPECT_EQ(ads.ticks, 10);
    EXPECT_EQ(o->transform.Position(), Vec3(3, 0, 0)) << "the built-in tweens were ticked too";

    Services::SetAds(nullptr);
    EXPECT_EQ(&Services::Ads(), static_cast<AdNetwork*>(&Services::BuiltInAds()));
    // Haptics switched on and ads replaced mark this context, so a fresh one can be told from it.
    Services::BuiltInHaptics().SetEnabled(true);
    Services::SetAds(&ads);
    {
        EngineContext next;  // a new run
        EXPECT_FALSE(Services::Haptics().Enabled()) << "a new context has fresh services";
        EXPECT_EQ(&Services::Ads(), static_cast<AdNetwork*>(&Services::BuiltInAds())) << "and no replacement";
    }
    EXPECT_TRUE(Services::Haptics().Enabled()) << "the first context's services are back once the new one ends";
    EXPECT_EQ(&Services::Ads(), static_cast<AdNetwork*>(&ads));
    // The locator holds the address of a local object, which must be taken out before it is
    // destroyed.
    Services::SetAds(nullptr);
}
