// GPU copies of Meshes: one vertex array with an interleaved vertex buffer and an
// index buffer per mesh, keyed by Mesh::Serial. Static meshes are uploaded once;
// a mesh is uploaded again when its revision moves: only the ranges it rewrote
// in place when it can say which (sub-buffer updates), else whole (dynamic meshes
// stream into the same buffers). Copies of meshes that no longer exist are deleted at the
// frame's end. A mesh that is not drawable is skipped with one error.
#pragma once
#include "engine/render/gl/GlApi.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/Mesh.h"

namespace dl {

struct GlMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    std::size_t vertexBytes = 0, indexBytes = 0;
    std::uint64_t revision = 0;
    std::uint64_t serial = 0;  // the Mesh's: no other mesh ever has it
    std::weak_ptr<const Mesh> owner;
    // The renderer's per-instance attributes are enabled on `vao` (it sets them up
    // on first draw; the cache's own uploads leave them alone).
    mutable bool instanceLayout = false;
};

class GlMeshCache {
public:
    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    // The uploaded mesh, or null when it has nothing drawable.
    const GlMesh* Get(const std::shared_ptr<Mesh>& mesh);
    void EndFrame();
    std::size_t Count() const { return entries_.size(); }
    int UploadsThisFrame() const { return uploads_; }
    // Of those, the ones that sent only rewritten ranges.
    int RangeUploadsThisFrame() const { return rangeUploads_; }

private:
    void Upload(const Mesh& mesh, GlMesh& gpu);
    // The ranges rewritten since the copy was made, or false when it must be whole.
    bool UploadRanges(const Mesh& mesh, GlMesh& gpu);
    void Interleave(const Mesh& mesh, int first, int count);

    std::unordered_map<std::uint64_t, GlMesh> entries_;
    std::unordered_set<std::uint64_t> reported_;
    std::vector<std::uint64_t> doomed_;
    std::vector<unsigned char> staging_;
    std::vector<Mesh::Range> vertexRanges_, indexRanges_;
    int uploads_ = 0;
    int rangeUploads_ = 0;
};

// Interleaved layout shared with the mesh programs' attribute locations 0..3.
struct GlVertex {
    float position[3];
    float normal[3];
    float uv[2];
    unsigned char color[4];
};
static_assert(sizeof(GlVertex) == 36);

}  // namespace dl
