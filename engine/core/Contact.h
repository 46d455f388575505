// What a contact-begin or trigger-entry tells a component. The physics layer
// gathers these during a step and hands them out after it; the pointers are
// valid for the duration of the call only (keep a Ref to hold on to them).
#pragma once
#include <array>

#include "engine/core/Math.h"

namespace dl {

class SceneObject;
class Component;

struct ContactPoint {
    Vec3 point;
    Vec3 normal;  // from the other collider toward this one
};

struct Contact {
    SceneObject* other = nullptr;      // the other collider's scene object
    Component* otherCollider = nullptr;
    Component* thisCollider = nullptr;
    std::array<ContactPoint, 4> points{};
    int pointCount = 0;
    Vec3 relativeVelocity;
};

struct TriggerContact {
    SceneObject* other = nullptr;
    Component* otherCollider = nullptr;
    Component* thisCollider = nullptr;
};

}  // namespace dl
