// Removes its object once its particle system has played out: no particles left
// and nothing more to emit (or, with isAliveFix, playing with no particles). The
// system is the object's own, or its first child's. One-shot effects (a crate
// shattering, a barrel exploding) carry it so they do not stay in the scene.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

class AutoDestroyParticleSystem : public dl::Component {
public:
    bool isAliveFix = false;
    dl::Ref<dl::ParticleSystem> ps;

    void Start() override;
    void FrameStep() override;
};
