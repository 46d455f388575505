/*
 * Answers the start of a car contact with one push on the cone's rigid body.
 */
#include "game/level/ConeHitHandler.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"

void ConeHitHandler::OnContactBegin(const dl::Contact& contact) {
    if (!contact.other || !contact.other->CompareTag("car")) return;
    dl::Log::Info("Add force to cone collision");
    if (contact.pointCount <= 0) return;  // no touching point to push from
    dl::Rigidbody* body = Object().GetComponent<dl::Rigidbody>();
    if (!body) return;
    // Points from the centre to the contact, hence the minus below: touched on its +x side, the
    // cone gets (-1000, 0, 0).
    const dl::Vec3 d = (contact.points[0].point - GetTransform().Position()).Normalized();
    body->AddForce(-d * kPushForce);
}
