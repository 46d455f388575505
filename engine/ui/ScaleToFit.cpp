/*
 * Compares the panel's sizeDelta with its root canvas when enabled and on every frame step, and
 * writes one uniform x and y scale to the transform.
 */
#include "engine/ui/ScaleToFit.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace dl {

float ScaleToFit::FitScale(Vec2 panel, Vec2 canvas, float margin) {
    float s = 1;
    if (panel.x > 0) s = std::min(s, (canvas.x - 2 * margin) / panel.x);
    // A panel 1000 high in a canvas 832 high with margin 16 gets 800 / 1000 = 0.8.
    if (panel.y > 0) s = std::min(s, (canvas.y - 2 * margin) / panel.y);
    return std::clamp(s, 0.1f, 1.0f);
}

void ScaleToFit::Fit() {
    const UiRect* rect = Object().GetComponent<UiRect>();
    const Canvas* canvas = nullptr;
    // The walk doesn't stop at the first match, so the topmost root canvas wins.
    for (const SceneObject* o = Object().Parent(); o; o = o->Parent())
        if (const Canvas* c = o->GetComponent<Canvas>(); c && c->IsRoot()) canvas = c;
    if (!rect || !canvas) return;
    const float s = FitScale(rect->sizeDelta, canvas->Size(), margin);
    Transform& t = GetTransform();
    if (t.LocalScale().x != s) t.SetLocalScale({s, s, 1});
}

}  // namespace dl
