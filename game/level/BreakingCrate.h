// A crate of a crate stage: a solid body that the car smashes. The first contact
// with the car counts it exactly like a coin, shatters it (effect, sound, haptic
// tick), takes its physics away 0.01 s later and hides it, and sends the coin
// image flying; the crate object is destroyed when that flight ends. Every
// contact is logged. Crates that count towards a stage are tagged "coin".
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/CoinImageFlight.h"

class BreakingCrate : public dl::Component, public CoinImageFlight {
public:
    static constexpr float kPhysicsRemovalDelay = 0.01f;  // seconds after the break

    dl::TemplateRef breakingEffect;  // designer
    bool amIcollected = false;
    dl::Ref<dl::Rigidbody> myRigidBody;
    dl::Ref<dl::BoxCollider> myCollider;
    dl::Ref<dl::MeshRenderer> myRenderer;

    // The removal sequence runs among this component's timed sequences.
    bool BreakSequenceRunning() const { return RunningSequenceCount() > 0; }

    void Start() override;
    void OnContactBegin(const dl::Contact& contact) override;
    void GuiPass() override;

private:
    dl::Sequence RemovePhysicsSoon();
};
