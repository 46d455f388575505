/*
 * Forwards a contact only when both the car link and the other collider are present.
 */
#include "game/car/CarCollider.h"

#include "engine/core/SceneObject.h"
#include "game/car/CarController3.h"

void CarCollider::OnContactBegin(const dl::Contact& contact) {
    CarController3* car = carController.Get();
    if (!car || !contact.other) return;
    car->CollideWithTag(contact.other->Tag(), &contact);
}
