/*
 * Switches a renderer between shared and private materials and works out its mesh and world box.
 * One flag tells whether the list is private: both setters clear it, and the next Materials() call
 * copies the list in place and sets it again. The mesh is looked up on the object at each call, so
 * a swapped mesh counts at once.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshFilter.h"

namespace dl {

std::vector<std::shared_ptr<Material>>& MeshRenderer::Materials() {
    if (!ownsMaterials_) {
        // A null slot turns into a default material, so right after the copy no entry is null.
        for (auto& m : materials_) m = m ? std::make_shared<Material>(*m) : std::make_shared<Material>();
        if (materials_.empty()) materials_.push_back(std::make_shared<Material>());
        ownsMaterials_ = true;
    }
    return materials_;
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    ownsMaterials_ = false;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    materials_.assign(1, std::move(material));
    ownsMaterials_ = false;
}

Mesh* MeshRenderer::GetMesh() const {
    MeshFilter* filter = Object().GetComponent<MeshFilter>();
    return filter ? filter->GetMesh() : nullptr;
}

Bounds MeshRenderer::WorldBounds() const {
    const Transform& t = GetTransform();
    Mesh* mesh = GetMesh();
    if (!mesh) return {t.Position(), {}};
    Bounds local = mesh->GetBounds();
    Mat4 m = t.LocalToWorld();
    Vec3 centre = m.MultiplyPoint(local.center);
    // Extents of a transformed box: each world axis sums the absolute matrix rows.
    Vec3 e = local.extents;
    // Extents (2, 1, 1) turned 90 degrees about y become (1, 1, 2); without the absolute values a
    // rotation could make them negative.
    Vec3 ext{std::fabs(m.m[0]) * e.x + std::fabs(m.m[4]) * e.y + std::fabs(m.m[8]) * e.z,
             std::fabs(m.m[1]) * e.x + std::fabs(m.m[5]) * e.y + std::fabs(m.m[9]) * e.z,
             std::fabs(m.m[2]) * e.x + std::fabs(m.m[6]) * e.y + std::fabs(m.m[10]) * e.z};
    return {centre, ext};
}

}  // namespace dl
