// Keeps a panel inside its canvas: when the canvas (at the player's UI scale) is
// smaller than the panel and a margin, the panel is scaled down as a whole, texts and
// buttons with it; otherwise it stands at its own size. On the panel's object; its
// rectangle's size is what must fit.
#pragma once
#include "engine/core/Component.h"

namespace dl {

class ScaleToFit : public Component {
public:
    float margin = 16;  // canvas units kept free on every side

    // The scale for a panel of `panel` units inside a canvas of `canvas` units: at most 1.
    static float FitScale(Vec2 panel, Vec2 canvas, float margin);

    void OnEnabled() override { Fit(); }
    void FrameStep() override { Fit(); }

private:
    void Fit();
};

}  // namespace dl
