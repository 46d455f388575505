/*
 * Keeps one set of GL objects for each drawable mesh and refreshes it on request. Get finds or
 * creates the entry, compares revisions, and tries UploadRanges before falling back on Upload;
 * both pack vertices through Interleave into the shared staging buffer. EndFrame resets the upload
 * counters and frees entries whose mesh has died, so a pointer from Get must not be kept past it.
 * These calls, the destructor's included, issue GL commands and need the context current.
 */
#include "engine/render/gl/GlMeshCache.h"

#include <cstddef>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

namespace dl {

GlMeshCache::~GlMeshCache() {
    for (auto& [serial, m] : entries_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
}

const GlMesh* GlMeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh) return nullptr;
    if (!mesh->Drawable()) {
        // An empty mesh is skipped silently. insert().second is true only the first time a serial
        // goes in, which keeps the error from repeating on every request.
        if (mesh->IndexCount() > 0 && reported_.insert(mesh->Serial()).second)
            Log::Error("Mesh '" + mesh->Name() + "': its triangles name vertices it does not have; not drawn");
        return nullptr;
    }
    // The first request creates a zeroed entry. unordered_map never moves its elements when it
    // grows, so pointers handed out earlier survive later insertions.
    GlMesh& gpu = entries_[mesh->Serial()];
    gpu.serial = mesh->Serial();
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
        // A weak reference: the cache does not keep the mesh alive, and EndFrame sees its death
        // through it.
        gpu.owner = mesh;
    }
    if (gpu.revision != mesh->Revision() && !UploadRanges(*mesh, gpu)) Upload(*mesh, gpu);
    return &gpu;
}

// Packs vertices first to first + count - 1 at the start of staging_, which ends up exactly count
// * 36 bytes long. With first 10 and count 4, vertices 10..13 fill 144 bytes. The range must lie
// inside the mesh; positions are read unchecked.
void GlMeshCache::Interleave(const Mesh& mesh, int first, int count) {
    const int n = mesh.VertexCount();
    const auto& pos = mesh.Vertices();
    const auto& nor = mesh.Normals();
    const auto& uv = mesh.Uvs();
    const auto& col = mesh.Colors();
    // Attribute arrays of another length than the vertices are ignored, as if absent.
    const bool hasNormals = static_cast<int>(nor.size()) == n;
    const bool hasUvs = static_cast<int>(uv.size()) == n;
    const bool hasColors = static_cast<int>(col.size()) == n;
    staging_.resize(static_cast<size_t>(count) * sizeof(GlVertex));
    auto* out = reinterpret_cast<GlVertex*>(staging_.data());
    for (int k = 0; k < count; ++k) {
        const int i = first + k;
        GlVertex& v = out[k];
        v.position[0] = pos[i].x;
        v.position[1] = pos[i].y;
        v.position[2] = pos[i].z;
        Vec3 nn = hasNormals ? nor[i] : Vec3{};
        v.normal[0] = nn.x;
        v.normal[1] = nn.y;
        v.normal[2] = nn.z;
        Vec2 t = hasUvs ? uv[i] : Vec2{};
        v.uv[0] = t.x;
        v.uv[1] = t.y;
        Rgba32 c = hasColors ? col[i] : Rgba32{255, 255, 255, 255};
        v.color[0] = c.r;
        v.color[1] = c.g;
        v.color[2] = c.b;
        v.color[3] = c.a;
    }
}

bool GlMeshCache::UploadRanges(const Mesh& mesh, GlMesh& gpu) {
    // Revision 0 marks a copy that was never filled. Each false return comes before any GL call or
    // counter change, so Upload can start afresh.
    if (!gpu.revision || !mesh.ChangesSince(gpu.revision, vertexRanges_, indexRanges_)) return false;
    // Ranges rewrite what is there: the buffers must already have the mesh's sizes.
    if (gpu.vertexBytes != static_cast<std::size_t>(mesh.VertexCount()) * sizeof(GlVertex) ||
        gpu.indexBytes != static_cast<std::size_t>(mesh.IndexCount()) * sizeof(std::uint32_t))
        return false;
    ++uploads_;
    ++rangeUploads_;
    if (!vertexRanges_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        for (const Mesh::Range& r : vertexRanges_) {
            // staging_ is reused for each range, because glBufferSubData has copied the bytes by
            // the time it returns. A range starting at vertex 10 is written at byte 360.
            Interleave(mesh, r.first, r.count);
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(r.first) * sizeof(GlVertex),
                            static_cast<GLsizeiptr>(staging_.size()), staging_.data());
        }
    }
    if (!indexRanges_.empty()) {
        // The element buffer binding belongs to the vertex array.
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
        const auto& idx = mesh.Triangles();
        for (const Mesh::Range& r : indexRanges_)
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(r.first) * sizeof(std::uint32_t),
                            static_cast<GLsizeiptr>(r.count) * sizeof(std::uint32_t), idx.data() + r.first);
        // Unbinding keeps a later element buffer binding from replacing this mesh's own.
        glBindVertexArray(0);
    }
    gpu.revision = mesh.Revision();
    return true;
}

void GlMeshCache::Upload(const Mesh& mesh, GlMesh& gpu) {
    ++uploads_;
    Interleave(mesh, 0, mesh.VertexCount());
    const GLenum usage = mesh.IsDynamic() ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    // The recorded size starts at 0, so a first upload with vertices takes the other branch, which
    // allocates and records the size. The indices below follow the same scheme.
    if (staging_.size() == gpu.vertexBytes && mesh.IsDynamic()) {
        // Orphan, then fill: the driver need not wait for last frame's draw.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size()), nullptr, usage);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(staging_.size()), staging_.data());
    } else {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size()), staging_.data(), usage);
        gpu.vertexBytes = staging_.size();
    }
    const auto& idx = mesh.Triangles();
    const size_t indexBytes = idx.size() * sizeof(std::uint32_t);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    if (indexBytes == gpu.indexBytes && mesh.IsDynamic()) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), nullptr, usage);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), idx.data());
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), idx.data(), usage);
        gpu.indexBytes = indexBytes;
    }
    // Offsets are 0, 12, 24 and 32 in a stride of 36. Each pointer call records the buffer bound
    // to GL_ARRAY_BUFFER, so vbo must still be bound here. Colour bytes are normalised: 255 reads
    // as 1.0 in the shader.
    const GLsizei stride = sizeof(GlVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GlVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GlVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GlVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GlVertex, color)));
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(idx.size());
    gpu.revision = mesh.Revision();
}

void GlMeshCache::EndFrame() {
    uploads_ = 0;
    rangeUploads_ = 0;
    doomed_.clear();
    for (auto& [serial, m] : entries_)
        if (m.owner.expired()) doomed_.push_back(serial);
    // Erasing inside the loop above would invalidate its iterator, hence the list of serials
    // collected first.
    for (std::uint64_t serial : doomed_) {
        GlMesh& m = entries_[serial];
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        entries_.erase(serial);
        reported_.erase(serial);
    }
}

}  // namespace dl
