// Shakes the main camera's view for a moment, on top of the chase camera: the
// shake moves only the camera's viewOffset (used to draw), so the follow step and
// its smoothing never see it. Lives on the main camera; effects start it with
// Shake(), the strongest running shake wins and each fades out over its duration.
#pragma once
#include "engine/core/Component.h"

class CameraShake : public dl::Component {
public:
    float frequency = 18.0f;    // sways per second
    float maxMagnitude = 3.0f;  // the most any shake moves the view, world units

    // The shake on the main camera's object, or null.
    static CameraShake* OnMainCamera();

    // Sways the view by up to `magnitude` units, fading to nothing over `duration`
    // seconds. A weaker shake than the one running leaves it as it is.
    void Shake(float magnitude, float duration);
    bool IsShaking() const { return remaining_ > 0; }
    float Strength() const;  // the current sway's size, units

    void FrameStep() override;
    void OnDisabled() override;

private:
    void Apply(float x, float y);
    float magnitude_ = 0, duration_ = 0, remaining_ = 0, time_ = 0;
};
