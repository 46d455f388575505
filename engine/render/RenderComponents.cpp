/*
 * Binds the designer fields of the render components to their members by name, so that keys in a
 * template's JSON reach them through ComponentRegistry. Each Register call names a type and chains
 * Field calls that pair a key with a member pointer. The member's type picks the FieldTraits that
 * reads and copies it, which is why RenderFields.h must be included here for the mesh and material
 * members. The key strings are what templates write: a member can be renamed freely, but renaming
 * a key breaks the content that uses it.
 */
#include "engine/render/RenderComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderFields.h"

namespace dl {

void RegisterRenderComponents() {
    ComponentRegistry::Register<MeshFilter>("MeshFilter").Field("mesh", &MeshFilter::mesh);
    // Both keys fill the same list, materials_. Its reader takes an array or a single definition,
    // so "material": "Diffuse" gives a list of one.
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer")
        .Field("materials", &MeshRenderer::materials_)
        .Field("material", &MeshRenderer::materials_)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows);
    ComponentRegistry::Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("minHorizontalFieldOfView", &Camera::minHorizontalFieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor);
    ComponentRegistry::Register<Light>("Light")
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("shadows", &Light::shadows)
        .Field("ambientColor", &Light::ambientColor)
        .Field("groundAmbientColor", &Light::groundAmbientColor);
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("endSize", &ParticleSystem::endSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("burstCount", &ParticleSystem::burstCount)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("worldSpace", &ParticleSystem::worldSpace)
        .Field("material", &ParticleSystem::material);
}

}  // namespace dl
