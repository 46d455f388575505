// The transition between two stages: a full-screen image fades in, holds and fades
// out while it slides, and `destroyed` reports the end, which the stage-complete
// screen waits for. This is the plain form (no camera move) that the stage screens
// need; it starts over each time its object is shown.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"

class FlyByEffect : public dl::Component {
public:
    dl::Ref<dl::Image> flyByImage;
    float timeOfFullyVisible = 1;
    bool goingUp = true;
    float alphaSpeed = 0.01f;  // opacity per 1/60 s
    float timeBeenFully = 0;
    bool destroyed = false;

    void OnEnabled() override {
        destroyed = false;
        goingUp = true;
        timeBeenFully = 0;
        if (dl::Image* image = flyByImage.Get()) image->color = {1, 1, 1, 0};
    }
    void FrameStep() override {
        if (destroyed) return;
        dl::Image* image = flyByImage.Get();
        if (!image) {
            destroyed = true;
            return;
        }
        const float dt = GetWorld().DeltaTime();
        float a = image->color.a;
        if (goingUp) {
            a += alphaSpeed * 60 * dt * 4;
            if (a > 1) {
                a = 1;
                timeBeenFully += dt;
                if (timeBeenFully > timeOfFullyVisible) goingUp = false;
            }
        } else {
            a -= alphaSpeed * 60 * dt * 4;
            if (a <= 0) {
                a = 0;
                destroyed = true;
            }
        }
        image->color = {1, 1, 1, a};
    }
};
