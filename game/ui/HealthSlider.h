// Feedback on the health bar for every loss of health: a white flash that fades in a
// third of a second, a red shine and a swelling of the bar that shrink back one step a
// frame. The screen controller keeps the bar's value itself; this only answers changes.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

class HealthSlider : public dl::Component {
public:
    float previousHealth = 1;
    float deltaScale = 0.03f;  // per frame
    dl::Ref<dl::Image> shineImage;
    dl::Ref<dl::Image> healthIndicator;

    void Start() override;
    void FrameStep() override;
    void UpdateDamageIndicator();
};
