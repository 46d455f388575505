// Makes a screen element drop into view: on its first frame it is lifted one screen
// height above its place, and after `delayTime` seconds it glides back down in 0.5 s.
// Hiding it puts it back where it belongs.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class DelayedVisibleOnEnable : public dl::Component {
public:
    float delayTime = 0.5f;
    float runningTime = 0;
    dl::Vec3 OriginalPos;
    bool hasLaunchedGlide = false;
    bool hasMovedUp = false;

    void OnEnabled() override;
    void FrameStep() override;
    void OnDisabled() override;
};
