#include "game/level/AnimateCoin.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/audio/SoundController.h"
#include "game/core/GameData.h"
#include "game/level/LevelCalls.h"

void AnimateCoin::Start() {
    myRenderer = Object().GetComponentInChildren<dl::MeshRenderer>(true);
    SetUpImageSize();
}

void AnimateCoin::PhysicsStep() {
    GetTransform().Rotate({0, 0, kSpinDegreesPerSecond * GetWorld().FixedDeltaTime()}, dl::Space::Self);
}

void AnimateCoin::OnTriggerEntry(const dl::TriggerContact& trigger) {
    if (!trigger.other || !trigger.other->CompareTag("car") || amIcollected) return;
    amIcollected = true;
    if (GameData* game = GameData::data)
        if (::SoundController* sound = game->SoundController.Get()) sound->PlayCoinSound();
    level_calls::Vibrate(level_calls::Impact::Light);
    level_calls::CountPickup();
    if (dl::MeshRenderer* renderer = myRenderer.Get()) renderer->SetEnabled(false);
}

void AnimateCoin::GuiPass() { FlyImage(amIcollected, GetTransform().Position(), GetWorld().DeltaTime()); }
