// The haptics service as the game uses it: a global enable and two impacts.
// Callers decide whether a pulse is wanted (platform, the player's setting);
// the service only honours its own global enable. Reached through Services::Haptics().
#pragma once

namespace dl {

class HapticsService {
public:
    virtual ~HapticsService() = default;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
    virtual void LightImpact() = 0;
    virtual void HeavyImpact() = 0;
};

}  // namespace dl
