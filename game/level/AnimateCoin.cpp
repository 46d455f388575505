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
    // Every coin turns by the same step: the turn is worked out once per step length,
    // not once per coin (the same numbers Rotate would make from the angles).
    static float stepSeconds = -1;
    static dl::Quat stepTurn;
    const float dt = GetWorld().FixedDeltaTime();
    if (dt != stepSeconds) {
        stepTurn = dl::Quat::Euler({0, 0, kSpinDegreesPerSecond * dt});
        stepSeconds = dt;
    }
    dl::Transform& t = GetTransform();
    t.SetLocalRotation(t.LocalRotation() * stepTurn);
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
