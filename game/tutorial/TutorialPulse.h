// A gentle beat for the tutorial's pictures: scales its object between minScale
// and maxScale and back once every `period` seconds, so the touch ripple and the
// OK button draw the eye. Runs on the world clock from when it is shown.
#pragma once
#include "engine/core/Component.h"

class TutorialPulse : public dl::Component {
public:
    float period = 1;
    float minScale = 0.9f;
    float maxScale = 1.1f;

    void OnEnabled() override { startTime_ = -1; }
    void FrameStep() override;

private:
    double startTime_ = -1;
};
