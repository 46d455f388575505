// Pickups and barrels vibrate only on phones and only while the player allows
// it: a light tick for coins and crates, a heavy one for a barrel.
#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
#include "game/level/AnimateCoin.h"
#include "game/level/BreakingCrate.h"
#include "game/level/ExplodingBarrel.h"
#include "game/save/LocalDataManager.h"
#include "tests/game/level/LevelFixture.h"

namespace leveltest {
namespace {

class VibrationTest : public LevelFixture {};

TEST_F(VibrationTest, PlatformAndSettingDecide) {
    // The desktop row keeps the setting on, so only the platform can silence it; the two
    // "vibration off" rows keep a phone platform, so only the setting can.
    struct Case {
        const char* name;
        dl::PlatformKind platform;
        bool hapticOn;
        bool vibrates;
    } cases[] = {
        {"desktop", dl::PlatformKind::Desktop, true, false},
        {"Android", dl::PlatformKind::Android, true, true},
        {"iOS", dl::PlatformKind::IPhone, true, true},
        {"Android, vibration off", dl::PlatformKind::Android, false, false},
        {"iOS, vibration off", dl::PlatformKind::IPhone, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dl::Platform::SetKind(c.platform);
        LocalDataManager::Instance().SetHapticOn(c.hapticOn);
        // The recorder lives as long as the fixture, so counts would otherwise carry over from the
        // row before.
        haptics.light = haptics.heavy = 0;
        dl::SceneObject* coin = Place("pickups/Coin", {0, 0, 10});
        dl::SceneObject* crate = Place("pickups/Crate", {2, 0, 10});
        dl::SceneObject* barrel = Place("pickups/Barrel", {-2, 0, 10});
        // Lets the components start first: the crate finds its body, collider and renderer then.
        Step();
        dl::TriggerContact entry;
        // The car is parked 50 units below the pickups, out of reach, so the counts come from the
        // callbacks called by hand.
        entry.other = CarAt({0, -50, 0});
        coin->GetComponent<AnimateCoin>()->OnTriggerEntry(entry);
        crate->GetComponent<BreakingCrate>()->OnContactBegin(ContactWith(car));
        // Two light ticks are one for the coin and one for the crate. Checking heavy before the
        // barrel is touched ties the later single heavy tick to the barrel alone.
        EXPECT_EQ(haptics.light, c.vibrates ? 2 : 0);
        EXPECT_EQ(haptics.heavy, 0);
        barrel->GetComponent<ExplodingBarrel>()->OnContactBegin(ContactWith(car));
        EXPECT_EQ(haptics.light, c.vibrates ? 2 : 0);
        EXPECT_EQ(haptics.heavy, c.vibrates ? 1 : 0);
        // The effects are matched by name because the test holds no pointer to them; left in
        // place, they could still be there in the next row.
        for (dl::SceneObject* o : world->Roots())
            if (o == coin || o == crate || o->Name() == "CrateShatter" || o->Name() == "BarrelExplosion")
                world->Destroy(o);
        Step();
    }
}

}  // namespace
}  // namespace leveltest
