// What a playing source sounds like from the listener: its final gain (volume x
// group gain x distance roll-off, blended by the spatial blend) and its direction
// in the listener's frame. Computed once here for every backend, so headless and
// device runs agree; backends only apply it.
#pragma once
#include "engine/audio/AudioVoice.h"
#include "engine/core/Math.h"

namespace dl {

struct ListenerPose {
    Vec3 position{};
    Quat rotation{};  // the listener faces its +z with +y up
};

struct VoiceMix {
    float gain = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    // Source position relative to the listener, in its frame (x right, y up, z
    // forward), pulled toward the listener as the spatial blend falls to 0.
    Vec3 relative{};
};

// 1 within minDistance, 0 at and beyond maxDistance, linear between.
float LinearRolloff(float distance, float minDistance, float maxDistance);

VoiceMix ComputeMix(const AudioVoice& voice, const ListenerPose& listener);

}  // namespace dl
