/*
 * Each frame compares carHealth with the last value seen; a drop sets flash, shine and scale to
 * full strength, and the rest of the step lets them decay. Their progress lives in the colours and
 * the scale themselves, so another loss simply restarts them.
 */
#include "game/ui/HealthSlider.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/core/GameData.h"

void HealthSlider::Start() {
    if (GameData* game = GameData::data) previousHealth = game->carHealth;
}

void HealthSlider::FrameStep() {
    GameData* game = GameData::data;
    if (!game) return;
    const float health = game->carHealth;
    // With 1 as the baseline, a car back at 1 triggers nothing, while one first seen at 0.8 counts
    // as a loss.
    if (previousHealth <= 0 && health > 0) previousHealth = 1;  // a fresh car after a wreck
    if (previousHealth < health) previousHealth = health;       // a gain gives no feedback
    dl::Transform& t = GetTransform();
    if (previousHealth > health) {
        if (dl::Image* flash = healthIndicator.Get()) flash->color = {1, 1, 1, 1};
        previousHealth = health;
        t.SetLocalScale({1.15f, 1.15f, 1});
        if (dl::Image* shine = shineImage.Get()) shine->color = {1, 0, 0, 1};
    }
    dl::Vec3 s = t.LocalScale();
    if (s.x > 1) {
        s = {s.x - deltaScale, s.y - deltaScale, s.z};
        // A swelling of 1.15 is gone after about five steps, the first in the frame of the loss;
        // the shine needs 34.
        t.SetLocalScale(s.x < 1 ? dl::Vec3{1, 1, 1} : s);
    }
    if (dl::Image* shine = shineImage.Get(); shine && shine->color.a > 0) {
        const float a = shine->color.a - deltaScale;
        shine->color = {1, 0, 0, a < 0 ? 0 : a};
    }
    UpdateDamageIndicator();
}

void HealthSlider::UpdateDamageIndicator() {
    dl::Image* flash = healthIndicator.Get();
    if (!flash || flash->color.a <= 0) return;
    const float a = flash->color.a - 3 * GetWorld().DeltaTime();
    flash->color = {1, 1, 1, a <= 0 ? 0 : a};
}
