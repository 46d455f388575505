// Registers the physics component types and their designer fields with the
// ComponentRegistry, so templates can build them: "Rigidbody", "BoxCollider",
// "SphereCollider", "MeshCollider". The application and the tests call it once
// before loading templates; calling it again is harmless.
#pragma once

namespace dl {

void RegisterPhysicsComponents();

}  // namespace dl
