// Haptics on a desktop: nothing vibrates by itself; every call is traced as
// "haptic" (kind "enable", "light" or "heavy"). A rumble hook lets the window
// layer pass enabled impacts on to a gamepad that can rumble.
// Starts disabled: the game switches it on where vibration is wanted.
#pragma once
#include <functional>

#include "engine/services/HapticsService.h"

namespace dl {

struct Rumble {
    float lowFrequency = 0;   // 0..1, the heavy motor
    float highFrequency = 0;  // 0..1, the light motor
    int milliseconds = 0;
};

class LocalHaptics : public HapticsService {
public:
    using RumbleHook = std::function<void(const Rumble&)>;

    void SetEnabled(bool enabled) override;
    bool Enabled() const override { return enabled_; }
    void LightImpact() override;
    void HeavyImpact() override;

    // Called for each impact while enabled; empty: no rumble.
    void SetRumbleHook(RumbleHook hook) { hook_ = std::move(hook); }

    static constexpr Rumble kLight{0.0f, 0.35f, 40};
    static constexpr Rumble kHeavy{0.9f, 0.6f, 180};

private:
    void Impact(const char* kind, const Rumble& rumble);
    bool enabled_ = false;
    RumbleHook hook_;
};

}  // namespace dl
