// Sits on the car body (the object with the collider) and hands each contact that
// begins to the car component, with the tag of the other collider's object.
// GameData links carController when it creates the car; until then contacts are ignored.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class CarController3;

class CarCollider : public dl::Component {
public:
    dl::Ref<CarController3> carController;

    void OnContactBegin(const dl::Contact& contact) override;
};
