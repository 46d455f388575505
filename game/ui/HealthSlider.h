// Feedback on the health bar for every loss of health: a white flash that fades in a
// third of a second, a red shine and a swelling of the bar that shrink back one step a
// frame. The screen controller keeps the bar's value itself; this only answers changes.
// Beside that, so a hit reads at a glance and the bar stays readable while the car burns:
// the health just lost stays lit (lossImage) for a moment before it drains away, and the
// fill turns amber, then red, as the car weakens (fillImage).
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
    dl::Ref<dl::Image> lossImage;  // a filled image over the bar's length (optional)
    dl::Ref<dl::Image> fillImage;  // the slider's fill (optional)

    // The lost part stays this long after a hit, then drains at kLossDrain a second.
    static constexpr float kLossHold = 0.6f;
    static constexpr float kLossDrain = 0.6f;
    // A loss at least this large is a hit (a cone); the burn's 0.001 a frame is not.
    static constexpr float kHitLoss = 0.01f;

    void Start() override;
    void FrameStep() override;
    void UpdateDamageIndicator();

    float LossShown() const { return lossShown_; }

private:
    void UpdateLoss(float health, float loss, float dt);
    void UpdateFillColour(float health);

    float lossShown_ = 1;  // the health the loss image reaches to
    float lossHeld_ = 0;   // seconds the lost part has been shown since the last hit
};
