/*
 * Picks the current world's light from the live list, which is shared by all worlds, hence the
 * world test on each entry.
 */
#include "engine/render/Light.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace dl {

Light* Light::Main() {
    World* world = World::CurrentOrNull();
    if (!world) return nullptr;
    for (Light* l : All())
        if (&l->GetWorld() == world && l->IsActiveAndEnabled() && !l->Object().DestroyPending()) return l;
    return nullptr;
}

Vec3 Light::Direction() const { return GetTransform().Forward().Normalized(); }

}  // namespace dl
