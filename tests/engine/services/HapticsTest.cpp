// Local haptics: every call traced with its kind; the rumble hook only while enabled.
#include <gtest/gtest.h>

#include "engine/services/LocalHaptics.h"
#include "tests/engine/services/ServiceTestSupport.h"

using namespace dl;

// Runs one impact while haptics are off and two after switching them on, then compares two records
// of the same calls. The trace must hold all of them, while the rumble hook must have received
// just the enabled impacts.
TEST(LocalHaptics, EveryCallIsTracedAndOnlyEnabledImpactsRumble) {
    dltest::TraceCapture trace;
    LocalHaptics haptics;
    std::vector<int> rumbles;
    haptics.SetRumbleHook([&](const Rumble& r) { rumbles.push_back(r.milliseconds); });

    EXPECT_FALSE(haptics.Enabled()) << "off until the game switches it on";
    haptics.LightImpact();
    haptics.SetEnabled(true);
    haptics.LightImpact();
    haptics.HeavyImpact();

    std::vector<std::pair<std::string, bool>> seen;
    for (const auto& l : trace.Events("haptic")) seen.emplace_back(l["kind"], l["enabled"]);
    // SetEnabled leaves its own "enable" line, so three impacts and one switch give four entries.
    const std::vector<std::pair<std::string, bool>> expected{
        {"light", false}, {"enable", true}, {"light", true}, {"heavy", true}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(rumbles, (std::vector<int>{LocalHaptics::kLight.milliseconds, LocalHaptics::kHeavy.milliseconds}));
}
