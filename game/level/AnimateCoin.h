// A coin of the course: spins in place, and when the car's body enters its
// trigger it counts once (one coin, one unit of the stage target), sounds, ticks
// the haptics, hides its mesh and sends its image flying to the coin counter.
// The object and its trigger stay; later entries change nothing. Needs a trigger
// collider on its object and, to be seen, a mesh renderer.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/CoinImageFlight.h"

class AnimateCoin : public dl::Component, public CoinImageFlight {
public:
    static constexpr float kSpinDegreesPerSecond = 180;

    bool amIcollected = false;
    dl::Ref<dl::MeshRenderer> myRenderer;

    void Start() override;
    void PhysicsStep() override;
    void OnTriggerEntry(const dl::TriggerContact& trigger) override;
    void GuiPass() override;
};
