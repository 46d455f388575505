// The garage's black silhouette of a locked car: a copy of the body drawn with
// black specular materials while the real body is hidden, so the real materials
// are never touched. Called by the garage on preview cars.
#include <vector>

#include "engine/core/World.h"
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
}
