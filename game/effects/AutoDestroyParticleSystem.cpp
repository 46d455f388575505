/*
 * Looks the particle system up once, in Start, and tests it in each FrameStep; an object for which
 * none was found is not destroyed here.
 */
#include "game/effects/AutoDestroyParticleSystem.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

void AutoDestroyParticleSystem::Start() {
    dl::SceneObject& self = Object();
    dl::ParticleSystem* system = self.GetComponent<dl::ParticleSystem>();
    if (!system && self.ChildCount() > 0) system = self.Child(0)->GetComponent<dl::ParticleSystem>();
    ps = system;
}

void AutoDestroyParticleSystem::FrameStep() {
    dl::ParticleSystem* system = ps.Get();
    if (!system) return;
    if (!system->IsAlive() || (isAliveFix && system->IsPlaying() && system->ParticleCount() == 0))
        GetWorld().Destroy(&Object());
}
