// Starts a shake of the main camera when its effect object starts: a barrel's
// explosion and a wreck's burst carry one, so the blast is felt as well as seen.
// Does nothing where the main camera has no CameraShake.
#pragma once
#include "engine/core/Component.h"

class CameraShakeOnStart : public dl::Component {
public:
    float magnitude = 1.0f;  // world units
    float duration = 0.4f;   // seconds

    void Start() override;
};
