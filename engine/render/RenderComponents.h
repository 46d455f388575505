// Registers the render components and their designer fields under their type
// names: MeshFilter, MeshRenderer, Camera, Light, ParticleSystem. Called once at
// start-up, before templates load.
#pragma once

namespace dl {

void RegisterRenderComponents();

}  // namespace dl
