/*
 * Moves small visual effects forward a little each frame, except the pulse, which is handed once
 * to the tween service. Components are looked up at the start and tested for null at each use, so
 * a missing image simply stops the effect.
 */
#include "game/ui/Animators.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"

void Rotate::FrameStep() { GetTransform().Rotate({0, rotationSpeed, 0}, dl::Space::Self); }

void WaitRotate::Start() { waitImg = Object().GetComponent<dl::Image>(); }

void WaitRotate::FrameStep() {
    if (dl::Image* image = waitImg.Get())
        image->GetTransform().Rotate({0, 0, kDegreesPerSecond * GetWorld().DeltaTime()}, dl::Space::Self);
}

void RotatingParticleEffect::FrameStep() {
    // An unset entry still uses up its turn, and an empty list keeps the index at 0.
    lastLaunchTime += GetWorld().DeltaTime();
    if (lastLaunchTime <= deltaToLaunch) return;
    lastLaunchTime = 0;  // the surplus is dropped
    const int n = static_cast<int>(particleSystems.size());
    if (currentItem < n)
        if (dl::ParticleSystem* ps = particleSystems[currentItem].Get()) ps->Play();
    if (++currentItem >= n) currentItem = 0;
}

void ThrobbingAnimation::StartPulsate() {
    // The punch settles back on the scale it started from, 1.5 s a swing, forever.
    dl::TweenService& tweens = dl::Services::Tweens();
    // Start and OnEnabled both come here, so whichever is second finds the pulse running.
    if (pulse_ && tweens.IsRunning(pulse_)) return;
    pulse_ = tweens.PunchScale(&Object(), {0.15f, 0.15f, 0}, 1.5f, 10, 1, dl::kLoopForever);
}

void FingerFade::Start() { fingerImg = Object().GetComponent<dl::Image>(); }

void FingerFade::FrameStep() {
    const float dt = GetWorld().DeltaTime();
    if (fadeDown) {
        fadeState -= dt;
        // The state overshoots the visible range: from 0 to -0.1 and back takes 0.2 s, drawn at
        // opacity 0 throughout.
        if (fadeState < lowerLimit) {
            fadeState = lowerLimit;
            fadeDown = false;
        }
    } else {
        fadeState += dt;
        if (fadeState > upperLimit) {
            fadeState = upperLimit;
            fadeDown = true;
        }
    }
    if (dl::Image* image = fingerImg.Get()) image->SetAlpha(dl::Clamp01(fadeState));
}

void FadeWith::Start() {
    own_ = Object().GetComponent<dl::Graphic>();
    if (dl::Graphic* g = own_.Get()) ownAlpha_ = g->color.a;
}

void FadeWith::FrameStep() {
    dl::Graphic* g = own_.Get();
    dl::Image* from = source.Get();
    // An own opacity of 0.8 with the source at 0.5 gives 0.4.
    if (g && from) g->SetAlpha(ownAlpha_ * dl::Clamp01(from->color.a));
}
