#include "game/ui/HealthSlider.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/core/GameData.h"

namespace {
// Green, amber and red: the car is well, hurt, nearly a wreck. Each is dark enough
// to stand out from a white wall behind the bar and light enough for a black one.
constexpr dl::Color kWell{0.13f, 0.62f, 0.32f, 1};
constexpr dl::Color kHurt{0.85f, 0.47f, 0.06f, 1};
constexpr dl::Color kWeak{0.94f, 0.27f, 0.25f, 1};
}  // namespace

void HealthSlider::Start() {
    if (GameData* game = GameData::data) previousHealth = game->carHealth;
    lossShown_ = previousHealth;
}

void HealthSlider::FrameStep() {
    GameData* game = GameData::data;
    if (!game) return;
    const float health = game->carHealth;
    if (previousHealth <= 0 && health > 0) previousHealth = 1;  // a fresh car after a wreck
    if (previousHealth < health) previousHealth = health;       // a gain gives no feedback
    dl::Transform& t = GetTransform();
    float loss = 0;
    if (previousHealth > health) {
        loss = previousHealth - health;
        if (dl::Image* flash = healthIndicator.Get()) flash->SetColor({1, 1, 1, 1});
        previousHealth = health;
        t.SetLocalScale({1.15f, 1.15f, 1});
        if (dl::Image* shine = shineImage.Get()) shine->SetColor({1, 0, 0, 1});
    }
    dl::Vec3 s = t.LocalScale();
    if (s.x > 1) {
        s = {s.x - deltaScale, s.y - deltaScale, s.z};
        t.SetLocalScale(s.x < 1 ? dl::Vec3{1, 1, 1} : s);
    }
    if (dl::Image* shine = shineImage.Get(); shine && shine->color.a > 0) {
        const float a = shine->color.a - deltaScale;
        shine->SetColor({1, 0, 0, a < 0 ? 0 : a});
    }
    UpdateDamageIndicator();
    UpdateLoss(health, loss, GetWorld().DeltaTime());
    UpdateFillColour(health);
}

void HealthSlider::UpdateDamageIndicator() {
    dl::Image* flash = healthIndicator.Get();
    if (!flash || flash->color.a <= 0) return;
    const float a = flash->color.a - 3 * GetWorld().DeltaTime();
    flash->SetColor({1, 1, 1, a <= 0 ? 0 : a});
}

void HealthSlider::UpdateLoss(float health, float loss, float dt) {
    if (loss >= kHitLoss) lossHeld_ = 0;  // a hit shows its part anew; a burn only drains
    if (lossShown_ <= health) {
        lossShown_ = health;  // a fresh car, or the lost part has drained away
    } else if ((lossHeld_ += dt) > kLossHold) {
        lossShown_ = std::max(health, lossShown_ - kLossDrain * dt);
    }
    if (dl::Image* lost = lossImage.Get(); lost && lost->fillAmount != lossShown_) lost->SetFillAmount(lossShown_);
}

void HealthSlider::UpdateFillColour(float health) {
    dl::Image* fill = fillImage.Get();
    if (!fill) return;
    const dl::Color& want = health > 0.5f ? kWell : health > 0.25f ? kHurt : kWeak;
    if (fill->color.r != want.r || fill->color.g != want.g || fill->color.b != want.b) fill->SetColor(want);
}
