/*
 * Works out a voice's gain and direction from its settings and the listener's pose.
 */
#include "engine/audio/AudioMix.h"

namespace dl {

float LinearRolloff(float distance, float minDistance, float maxDistance) {
    // These two checks also keep the divisor above zero when both distances are equal.
    if (distance <= minDistance) return 1.0f;
    if (distance >= maxDistance) return 0.0f;
    // With limits 2 and 10, distance 4 gives 6/8 = 0.75.
    return (maxDistance - distance) / (maxDistance - minDistance);
}

VoiceMix ComputeMix(const AudioVoice& voice, const ListenerPose& listener) {
    VoiceMix mix;
    const float blend = voice.SpatialBlend();
    const Vec3 offset = voice.Position() - listener.position;
    const float rolloff = LinearRolloff(offset.Magnitude(), voice.MinDistance(), voice.MaxDistance());
    const float groupGain = voice.Group() ? voice.Group()->Gain() : 1.0f;
    mix.gain = voice.Volume() * groupGain * Lerp(1.0f, rolloff, blend);
    mix.pitch = voice.Pitch();
    mix.loop = voice.Loop();
    // The inverse rotation turns the world offset into the listener's frame.
    mix.relative = (listener.rotation.Inverse() * offset) * blend;
    return mix;
}

}  // namespace dl
