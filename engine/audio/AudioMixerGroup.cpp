/*
 * Guards a group's gain against unusable values.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <cmath>

#include "engine/core/Log.h"

namespace dl {

void AudioMixerGroup::SetGain(float gain) {
    // NaN would pass the below-zero test, so it is stopped here.
    if (!std::isfinite(gain)) {
        Log::Error("Mixer group '" + name_ + "' gain must be a finite number; the previous value is kept");
        return;
    }
    gain_ = gain < 0.0f ? 0.0f : gain;
}

}  // namespace dl
