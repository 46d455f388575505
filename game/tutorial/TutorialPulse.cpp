#include "game/tutorial/TutorialPulse.h"

#include <cmath>

#include "engine/core/World.h"

void TutorialPulse::FrameStep() {
    const double now = GetWorld().Time();
    if (startTime_ < 0) startTime_ = now;
    if (period <= 0) return;
    // 0 at the start of a beat, 1 half way: a cosine eases both ends.
    const double phase = std::fmod(now - startTime_, static_cast<double>(period)) / period;
    const float t = 0.5f - 0.5f * static_cast<float>(std::cos(phase * 2 * 3.14159265358979));
    const float s = minScale + (maxScale - minScale) * t;
    GetTransform().SetLocalScale({s, s, 1});
}
