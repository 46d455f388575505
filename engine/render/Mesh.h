// A triangle mesh on the CPU side: positions, normals, tangents, Rgba32 colours,
// uvs and triangle indices, with bounds and a revision the GL renderer compares to
// decide on an upload. Written by primitives, content and effects (skid marks);
// indices always stay inside the vertex array, or the mesh is not drawn. Ranges
// rewritten in place are logged, so a renderer a few revisions behind uploads only
// those ranges; anything else (a whole array set) makes it upload everything.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace dl {

struct Bounds {
    Vec3 center;
    Vec3 extents;  // half the size on each axis
    Vec3 Size() const { return extents * 2.0f; }
    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    static Bounds FromMinMax(Vec3 min, Vec3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
    bool operator==(const Bounds&) const = default;
};

class Mesh {
public:
    explicit Mesh(std::string name = "Mesh");
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Each setter copies into storage that keeps its capacity, so a mesh refilled
    // every frame with arrays of the same size allocates nothing.
    void SetVertices(std::span<const Vec3> vertices);
    void SetNormals(std::span<const Vec3> normals);
    void SetTangents(std::span<const Vec4> tangents);
    void SetColors(std::span<const Rgba32> colors);
    void SetUvs(std::span<const Vec2> uvs);
    // Three indices a triangle, clockwise seen from the front. A list whose length
    // is not a multiple of three, or with an index outside the current vertices,
    // is refused with an error naming the mesh; the previous triangles stay.
    bool SetTriangles(std::span<const int> indices);
    bool SetTriangles(std::span<const std::uint32_t> indices);
    void Clear();

    // Overwrite vertices [first, first + n) in place, n being the length of `positions`.
    // Each other span is empty (that attribute is left) or holds n entries of an
    // attribute the mesh has for every vertex. Out-of-range or mismatched input is
    // refused with an error naming the mesh, and nothing changes.
    bool UpdateVertices(int first, std::span<const Vec3> positions, std::span<const Vec3> normals,
                        std::span<const Vec4> tangents, std::span<const Rgba32> colors, std::span<const Vec2> uvs);
    // Overwrite indices [first, first + n) in place; the same checks as SetTriangles.
    bool UpdateTriangles(int first, std::span<const int> indices);

    // A span of vertices or of indices rewritten in place.
    struct Range {
        int first = 0;
        int count = 0;
    };
    // The ranges rewritten since `revision`, vertices and indices apart; false when
    // they are not known (a whole array changed since, or the log has moved past
    // it): the caller then takes everything. Ranges may overlap.
    bool ChangesSince(std::uint64_t revision, std::vector<Range>& vertexRanges, std::vector<Range>& indexRanges) const;

    const std::vector<Vec3>& Vertices() const { return vertices_; }
    const std::vector<Vec3>& Normals() const { return normals_; }
    const std::vector<Vec4>& Tangents() const { return tangents_; }
    const std::vector<Rgba32>& Colors() const { return colors_; }
    const std::vector<Vec2>& Uvs() const { return uvs_; }
    const std::vector<std::uint32_t>& Triangles() const { return indices_; }
    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    int IndexCount() const { return static_cast<int>(indices_.size()); }
    // False while the indices name vertices that are no longer there (vertices
    // shrunk after the triangles were set); the renderer skips such a mesh.
    bool Drawable() const { return !indices_.empty() && maxIndex_ < vertices_.size(); }

    // Frequently rewritten meshes are uploaded with a streaming buffer.
    void MarkDynamic() { dynamic_ = true; }
    bool IsDynamic() const { return dynamic_; }

    // Bounds follow the vertices unless set explicitly; an explicit box stays until
    // RecalculateBounds (the skid-mark mesh keeps a fixed world-sized box).
    Bounds GetBounds() const;
    void SetBounds(Bounds bounds);
    void RecalculateBounds();
    void RecalculateNormals();

    std::uint64_t Revision() const { return revision_; }
    // Unique per mesh object for the process: the GL side keys its buffers by it.
    std::uint64_t Serial() const { return serial_; }

private:
    template <class I>
    bool AssignTriangles(std::span<const I> indices);
    // A change the range log cannot describe.
    void Touch() { fullRevision_ = ++revision_; }
    void LogRange(bool indices, int first, int count);

    struct LoggedRange {
        std::uint64_t revision = 0;
        bool indices = false;
        Range range;
    };
    static constexpr int kLogSize = 32;

    std::string name_;
    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Vec4> tangents_;
    std::vector<Rgba32> colors_;
    std::vector<Vec2> uvs_;
    std::vector<std::uint32_t> indices_;
    std::uint32_t maxIndex_ = 0;
    mutable Bounds bounds_;
    mutable bool boundsStale_ = false;
    bool boundsExplicit_ = false;
    bool dynamic_ = false;
    std::uint64_t revision_ = 1;
    std::uint64_t fullRevision_ = 1;  // the last revision that changed more than a logged range
    LoggedRange log_[kLogSize];       // by revision modulo kLogSize
    std::uint64_t serial_;
};

}  // namespace dl
