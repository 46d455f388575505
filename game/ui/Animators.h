// Small animators the designer puts on screen elements and effects: a per-frame spin,
// a waiting spinner, particle systems fired in turn, a forever pulse and a blinking
// hint, a follower of another image's fade. Each runs from its own frame step; none is
// called by other code.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"

// Turns its object `rotationSpeed` degrees a frame about its own vertical axis.
class Rotate : public dl::Component {
public:
    float rotationSpeed = 1;
    void FrameStep() override;
};

// Spins its UI image at -200 degrees a second about the axis facing the viewer.
class WaitRotate : public dl::Component {
public:
    static constexpr float kDegreesPerSecond = -200;
    dl::Ref<dl::Image> waitImg;
    void Start() override;
    void FrameStep() override;
};

// Starts its particle systems one after another, one every `deltaToLaunch` seconds.
class RotatingParticleEffect : public dl::Component {
public:
    std::vector<dl::Ref<dl::ParticleSystem>> particleSystems;
    float deltaToLaunch = 0.2f;
    float lastLaunchTime = 0;
    int currentItem = 0;
    void FrameStep() override;
};

// Pulses its object's scale by 0.15 over 1.5 s, for as long as it lives.
class ThrobbingAnimation : public dl::Component {
public:
    void StartPulsate();
    void Start() override { StartPulsate(); }
    void OnEnabled() override { StartPulsate(); }

private:
    // The pulse loops forever; showing the object again must not stack another on it.
    unsigned pulse_ = 0;
};

// Keeps a text or image as opaque as another image (scaled by its own starting
// opacity), so the start-up screen's title fades with its background.
class FadeWith : public dl::Component {
public:
    dl::Ref<dl::Image> source;
    void Start() override;
    void FrameStep() override;

private:
    dl::Ref<dl::Graphic> own_;
    float ownAlpha_ = 1;
};

// Blinks a hint image: its opacity ramps down and up by 1 a second, holding 0.1 s
// at each end.
class FingerFade : public dl::Component {
public:
    dl::Ref<dl::Image> fingerImg;
    float fadeState = 1;
    bool fadeDown = false;
    float upperLimit = 1.1f;
    float lowerLimit = -0.1f;
    void Start() override;
    void FrameStep() override;
};
