// The automatic quality step (QualityStep) applied to a window's renderer: each
// presented frame's interval goes in, and the level it names comes out as the
// scene's pixel budget and the shadow map's size (or no shadows). On where the GL
// rasterises on the CPU; a real GPU's picture is never touched. The floor: the
// scene is never drawn under half the window's height nor under 360 pixels tall
// (a smaller window keeps its own size); the screen quads (the HUD) always have
// the window's pixels. Each change is logged once, as a plain line.
//
// In the browser a page can slow every frame on purpose (Module.dlFrameWaitMs) and
// set the budget in place of the display's (Module.dlFrameBudgetMs), both in ms and
// read each frame, so that a test can see the step go down and come back up
// whatever the machine's own speed.
#pragma once
#include "engine/render/QualityStep.h"

namespace dl {

class GlRenderer;

class SceneQuality {
public:
    // The scene budget and shadow map size the renderer has at the best level; a
    // budget under 0 keeps the scene at the window's size (a multisampled window,
    // whose samples a stretch would lose): then only the shadows step.
    void Start(GlRenderer& renderer, bool on, long long baseScenePixels, int baseShadowMapSize);
    // On: frames from now on are measured; off: the best level again, and held.
    void SetOn(bool on);
    bool On() const { return on_; }
    // The window's drawable size changed (the floor and the scene's size follow it).
    void SetWindowSize(int width, int height);
    // The frame budget, from the display's or the frame limiter's rate.
    void SetBudgetMs(double ms) {
        if (ms > 0) budgetMs_ = ms;
    }
    // After each presented frame.
    void FramePresented();
    const QualityStep& Step() const { return step_; }

private:
    void Apply();

    GlRenderer* renderer_ = nullptr;
    QualityStep step_;
    bool on_ = false;
    long long basePixels_ = 0;
    int baseShadow_ = 0;
    int width_ = 0, height_ = 0;
    double lastMs_ = -1;
    double budgetMs_ = 1000.0 / 60.0;
};

}  // namespace dl
