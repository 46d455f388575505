/*
 * Turns the first car contact into a single explosion and removes the barrel.
 */
#include "game/level/ExplodingBarrel.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/audio/SoundController.h"
#include "game/core/GameData.h"
#include "game/level/LevelCalls.h"

void ExplodingBarrel::OnContactBegin(const dl::Contact& contact) {
    dl::Log::Info("exploding barrel collision!");
    if (!contact.other || !contact.other->CompareTag("car") || amIhit) return;
    dl::Log::Info("Exploding barrel collision EXPLODE!");
    // The barrel lasts until the frame ends, so this flag stops a second contact from exploding it
    // again.
    amIhit = true;
    if (GameData* game = GameData::data)
        if (::SoundController* sound = game->SoundController.Get()) sound->PlayExplosionSound();
    level_calls::Vibrate(level_calls::Impact::Heavy);
    // Placed from the barrel's own transform, so it comes before Destroy.
    level_calls::PlaceEffect(explodingEffect, GetTransform());
    GetWorld().Destroy(&Object());
}
