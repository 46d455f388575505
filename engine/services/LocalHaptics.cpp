/*
 * Both impacts go through Impact, which passes the trace each request, even while disabled, but
 * calls the rumble hook only when enabled and a hook is set.
 */
#include "engine/services/LocalHaptics.h"

#include "engine/core/Trace.h"

namespace dl {

void LocalHaptics::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (Trace::Enabled()) Trace::Emit("haptic", {{"kind", "enable"}, {"enabled", enabled}});
}

void LocalHaptics::LightImpact() { Impact("light", kLight); }
void LocalHaptics::HeavyImpact() { Impact("heavy", kHeavy); }

void LocalHaptics::Impact(const char* kind, const Rumble& rumble) {
    if (Trace::Enabled()) Trace::Emit("haptic", {{"kind", kind}, {"enabled", enabled_}});
    if (enabled_ && hook_) hook_(rumble);
}

}  // namespace dl
