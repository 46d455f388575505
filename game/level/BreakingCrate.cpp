/*
 * Handles a crate from the car's first contact to its removal. OnContactBegin sets amIcollected,
 * which lets GuiPass fly the coin image, while a timed sequence removes the physics and hides the
 * mesh.
 */
#include "game/level/BreakingCrate.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/audio/SoundController.h"
#include "game/core/GameData.h"
#include "game/level/LevelCalls.h"

void BreakingCrate::Start() {
    SetUpImageSize();
    myRenderer = Object().GetComponentInChildren<dl::MeshRenderer>(true);
    myRigidBody = Object().GetComponent<dl::Rigidbody>();
    myCollider = Object().GetComponent<dl::BoxCollider>();
}

void BreakingCrate::OnContactBegin(const dl::Contact& contact) {
    dl::Log::Info("crate collision!");
    if (!contact.other || !contact.other->CompareTag("car") || amIcollected) return;
    dl::Log::Info("crate collision COLLECT!");
    // Set before the effects, so further contacts during the delay do not count the crate again.
    amIcollected = true;
    if (GameData* game = GameData::data)
        if (::SoundController* sound = game->SoundController.Get()) sound->PlayBoxShatterSound();
    level_calls::Vibrate(level_calls::Impact::Light);
    level_calls::CountPickup();
    level_calls::PlaceEffect(breakingEffect, GetTransform());
    StartSequence(RemovePhysicsSoon());
}

dl::Sequence BreakingCrate::RemovePhysicsSoon() {
    // Waiting lets the crate stay solid for a moment, so the contact can still push it.
    co_await dl::WaitSeconds(kPhysicsRemovalDelay);
    // The car pushes the crate only until now; afterwards it is scenery until it goes.
    if (dl::Rigidbody* body = myRigidBody.Get()) GetWorld().Destroy(body);
    if (dl::BoxCollider* collider = myCollider.Get()) GetWorld().Destroy(collider);
    if (dl::MeshRenderer* renderer = myRenderer.Get()) renderer->SetEnabled(false);
}

void BreakingCrate::GuiPass() {
    // FlyImage returns true only on the pass that ends the flight. Without a coin texture it stays
    // false, and the hidden object remains.
    if (FlyImage(amIcollected, GetTransform().Position(), GetWorld().DeltaTime())) GetWorld().Destroy(&Object());
}
