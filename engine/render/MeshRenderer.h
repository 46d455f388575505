// Draws its object's MeshFilter mesh with its materials, one draw per material.
// Materials are shared until Materials() is called, which gives this renderer
// its own copies, so changing them never touches another renderer, nor the
// original of a copied object. Designer fields: "materials" (or "material"),
// "castShadows", "receiveShadows"; the component's enabled flag hides it.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/LiveList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace dl {

class MeshFilter;

class MeshRenderer : public Component, public LiveList<MeshRenderer> {
public:
    bool castShadows = true;
    bool receiveShadows = true;

    // This renderer's own material instances (copied from the shared ones on the
    // first call; a renderer without materials gets one default material).
    std::vector<std::shared_ptr<Material>>& Materials();
    Material& GetMaterial() { return *Materials().front(); }

    // Read-only view of what it draws with, shared or own; no copies are made.
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials_; }
    // Replaces the list; the renderer then shares the given materials again.
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    void SetSharedMaterial(std::shared_ptr<Material> material);
    bool HasOwnMaterials() const { return ownsMaterials_; }

    // The MeshFilter's mesh on the same object, or null.
    Mesh* GetMesh() const;
    // World-space box around the mesh bounds (empty at the object when no mesh).
    Bounds WorldBounds() const;

private:
    friend void RegisterRenderComponents();
    std::vector<std::shared_ptr<Material>> materials_;
    bool ownsMaterials_ = false;  // not a designer field: copies start sharing again
};

}  // namespace dl
