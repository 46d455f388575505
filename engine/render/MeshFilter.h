// Holds the mesh a MeshRenderer on the same object draws. Designer field "mesh"
// (a primitive, see RenderFields.h). Effects that rebuild geometry every frame
// assign their own dynamic mesh.
#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace dl {

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;

    Mesh* GetMesh() const { return mesh.get(); }
    void SetMesh(std::shared_ptr<Mesh> m) { mesh = std::move(m); }
};

}  // namespace dl
