// The garage's black silhouette of a locked car: a copy of the body drawn with
// black specular materials while the real body is hidden, and the rest of the car
// (wheels and their hubs, upgrade parts) drawn with one black material in place of
// its own, so the real materials are never touched. Called by the garage on preview cars.
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/car/CarController3.h"

void CarController3::SetShadersBlack() {
    dl::SceneObject* body = CarBody.Get();
    if (!body) return;
    if (!doubleBody) {
        dl::SceneObject* copy =
            GetWorld().Copy(*body, body->transform.Position(), body->transform.Rotation(), body->Parent());
        if (!copy) return;
        copy->transform.SetLocalScale(body->transform.LocalScale());
        doubleBody = copy;
        body->SetActive(false);
    }
    const dl::Shader* specular = dl::Shader::Find("Specular");
    const dl::Color black{0, 0, 0, 1};
    std::vector<dl::MeshRenderer*> renderers;
    doubleBody->GetComponents(renderers);
    for (dl::SceneObject* child : doubleBody->Children()) child->GetComponentsInChildren(renderers);
    for (dl::MeshRenderer* renderer : renderers) {
        // The renderer's own instances: the real body's materials stay as they are.
        for (auto& material : renderer->Materials()) {
            if (specular) material->SetShader(specular);
            material->SetColor("_Color", black);
            material->SetColor("SpecColor", black);
            material->SetFloat("_Shininess", 1);
        }
    }
    if (!blackedParts.empty() || !specular) return;
    auto shared = std::make_shared<dl::Material>(specular);
    shared->SetName("Silhouette");
    shared->SetColor("_Color", black);
    shared->SetColor("SpecColor", black);
    shared->SetFloat("_Shininess", 1);
    std::vector<dl::MeshRenderer*> parts;
    Object().GetComponentsInChildren(parts, true);  // hidden upgrade variants too
    for (dl::MeshRenderer* renderer : parts) {
        bool ofTheBody = false;
        for (const dl::SceneObject* o = &renderer->Object(); o && !ofTheBody; o = o->Parent())
            ofTheBody = o == body || o == doubleBody.Get();
        if (ofTheBody) continue;
        std::vector<std::shared_ptr<dl::Material>> own = renderer->SharedMaterials();
        const std::size_t slots = own.empty() ? 1 : own.size();
        blackedParts.emplace_back(renderer, std::move(own));
        renderer->SetSharedMaterials(std::vector<std::shared_ptr<dl::Material>>(slots, shared));
    }
}

void CarController3::SetOriginalColors() {
    dl::SceneObject* body = CarBody.Get();
    if (!body) return;
    if (dl::SceneObject* copy = doubleBody.Get()) {
        copy->SetActive(false);
        GetWorld().Destroy(copy);
    }
    doubleBody.Reset();
    body->SetActive(true);
    for (auto& [renderer, materials] : blackedParts)
        if (dl::MeshRenderer* r = renderer.Get()) r->SetSharedMaterials(std::move(materials));
    blackedParts.clear();
}
