/*
 * Holds the vertex arrays and indices of a mesh and tracks how they change. Whole-array setters go
 * through Touch, which moves both the revision and the full revision; in-place updates go through
 * LogRange, which moves only the revision and notes the range in a ring. ChangesSince reads that
 * ring to tell a caller what to refresh. Vertices must be set before the triangles that use them,
 * because indices are checked against the current vertex count.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "engine/core/Log.h"

namespace dl {
namespace {
// Atomic, so meshes created on different threads still get different serials.
std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
}  // namespace

Mesh::Mesh(std::string name) : name_(std::move(name)), serial_(NextSerial()) {}

// The copy takes a new serial and starts with a fresh revision and an empty log, since no buffer
// keyed by that serial exists yet.
Mesh::Mesh(const Mesh& o)
    : name_(o.name_), vertices_(o.vertices_), normals_(o.normals_), tangents_(o.tangents_), colors_(o.colors_),
      uvs_(o.uvs_), indices_(o.indices_), maxIndex_(o.maxIndex_), bounds_(o.bounds_), boundsStale_(o.boundsStale_),
      boundsExplicit_(o.boundsExplicit_), dynamic_(o.dynamic_), serial_(NextSerial()) {}


// The target keeps its serial, so its revision must move on from its own old value, not the
// source's: a mesh at revision 7 assigned from one at 3 becomes 8. Setting the full revision to
// match makes older readers take everything.
Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    std::uint64_t keep = serial_;
    std::uint64_t revision = revision_;
    name_ = o.name_;
    vertices_ = o.vertices_;
    normals_ = o.normals_;
    tangents_ = o.tangents_;
    colors_ = o.colors_;
    uvs_ = o.uvs_;
    indices_ = o.indices_;
    maxIndex_ = o.maxIndex_;
    bounds_ = o.bounds_;
    boundsStale_ = o.boundsStale_;
    boundsExplicit_ = o.boundsExplicit_;
    dynamic_ = o.dynamic_;
    serial_ = keep;
    revision_ = revision + 1;
    fullRevision_ = revision_;
    return *this;
}

// Existing triangles are not checked again here; after a shrink, Drawable compares the highest
// index with the new count.
void Mesh::SetVertices(std::span<const Vec3> v) {
    vertices_.assign(v.begin(), v.end());
    if (!boundsExplicit_) boundsStale_ = true;
    Touch();
}
void Mesh::SetNormals(std::span<const Vec3> n) { normals_.assign(n.begin(), n.end()); Touch(); }
void Mesh::SetTangents(std::span<const Vec4> t) { tangents_.assign(t.begin(), t.end()); Touch(); }
void Mesh::SetColors(std::span<const Rgba32> c) { colors_.assign(c.begin(), c.end()); Touch(); }
void Mesh::SetUvs(std::span<const Vec2> uv) { uvs_.assign(uv.begin(), uv.end()); Touch(); }

template <class I>
bool Mesh::AssignTriangles(std::span<const I> indices) {
    if (indices.size() % 3 != 0) {
        Log::Error("Mesh '" + name_ + "': " + std::to_string(indices.size()) +
                   " triangle indices is not a multiple of 3; triangles unchanged");
        return false;
    }
    // The whole list is checked before anything is written, so a refused list leaves the old
    // triangles intact. An empty list passes and removes all triangles.
    std::uint64_t highest = 0;
    for (size_t i = 0; i < indices.size(); ++i) {
        long long index = static_cast<long long>(indices[i]);
        // The sign is tested first, because a negative index cast to unsigned would become a huge
        // one.
        if (index < 0 || static_cast<std::uint64_t>(index) >= vertices_.size()) {
            Log::Error("Mesh '" + name_ + "': triangle index " + std::to_string(index) + " at " + std::to_string(i) +
                       " is outside the " + std::to_string(vertices_.size()) + " vertices; triangles unchanged");
            return false;
        }
        highest = std::max<std::uint64_t>(highest, static_cast<std::uint64_t>(index));
    }
    indices_.resize(indices.size());
    for (size_t i = 0; i < indices.size(); ++i) indices_[i] = static_cast<std::uint32_t>(indices[i]);
    maxIndex_ = static_cast<std::uint32_t>(highest);
    Touch();
    return true;
}

bool Mesh::UpdateVertices(int first, std::span<const Vec3> positions, std::span<const Vec3> normals,
                          std::span<const Vec4> tangents, std::span<const Rgba32> colors, std::span<const Vec2> uvs) {
    const std::size_t n = positions.size();
    // An attribute the mesh lacks, or holds for only some vertices, cannot be updated in part, as
    // the copies below write into existing storage.
    auto fits = [&](std::size_t have, std::size_t given) { return given == 0 || (given == n && have == vertices_.size()); };
    if (first < 0 || static_cast<std::size_t>(first) + n > vertices_.size() || !fits(normals_.size(), normals.size()) ||
        !fits(tangents_.size(), tangents.size()) || !fits(colors_.size(), colors.size()) || !fits(uvs_.size(), uvs.size())) {
        Log::Error("Mesh '" + name_ + "': " + std::to_string(n) + " vertices from " + std::to_string(first) +
                   " do not fit its " + std::to_string(vertices_.size()) + " vertices and attributes; unchanged");
        return false;
    }
    // An empty update succeeds without moving the revision, so readers have nothing to refresh.
    if (n == 0) return true;
    std::copy(positions.begin(), positions.end(), vertices_.begin() + first);
    if (!normals.empty()) std::copy(normals.begin(), normals.end(), normals_.begin() + first);
    if (!tangents.empty()) std::copy(tangents.begin(), tangents.end(), tangents_.begin() + first);
    if (!colors.empty()) std::copy(colors.begin(), colors.end(), colors_.begin() + first);
    if (!uvs.empty()) std::copy(uvs.begin(), uvs.end(), uvs_.begin() + first);
    if (!boundsExplicit_) boundsStale_ = true;
    LogRange(false, first, static_cast<int>(n));
    return true;
}

bool Mesh::UpdateTriangles(int first, std::span<const int> indices) {
    const std::size_t n = indices.size();
    if (first < 0 || static_cast<std::size_t>(first) + n > indices_.size()) {
        Log::Error("Mesh '" + name_ + "': " + std::to_string(n) + " indices from " + std::to_string(first) +
                   " do not fit its " + std::to_string(indices_.size()) + " indices; unchanged");
        return false;
    }
    std::uint32_t highest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int index = indices[i];
        if (index < 0 || static_cast<std::size_t>(index) >= vertices_.size()) {
            Log::Error("Mesh '" + name_ + "': triangle index " + std::to_string(index) + " at " +
                       std::to_string(first + static_cast<int>(i)) + " is outside the " +
                       std::to_string(vertices_.size()) + " vertices; triangles unchanged");
            return false;
        }
        highest = std::max(highest, static_cast<std::uint32_t>(index));
    }
    if (n == 0) return true;
    // Tells whether the old highest index was among those replaced. If the highest was 9 and the
    // new range tops out at 5, 9 may survive elsewhere, so only a full scan can settle it. Left
    // too high, the value could make Drawable refuse a valid mesh.
    bool heldHighest = false;
    for (std::size_t i = 0; i < n; ++i) {
        // Must read the slot before the next line overwrites it.
        heldHighest |= indices_[first + i] == maxIndex_;
        indices_[first + i] = static_cast<std::uint32_t>(indices[i]);
    }
    if (highest >= maxIndex_) {
        maxIndex_ = highest;
    } else if (heldHighest) {
        // The highest index may have been overwritten: count again.
        maxIndex_ = 0;
        for (std::uint32_t index : indices_) maxIndex_ = std::max(maxIndex_, index);
    }
    LogRange(true, first, static_cast<int>(n));
    return true;
}

void Mesh::LogRange(bool indices, int first, int count) {
    ++revision_;
    // Each revision owns the slot of its remainder, so revision 33 lands in slot 1 and replaces
    // the entry of revision 1.
    log_[revision_ % kLogSize] = {revision_, indices, {first, count}};
}

bool Mesh::ChangesSince(std::uint64_t revision, std::vector<Range>& vertexRanges,
                        std::vector<Range>& indexRanges) const {
    vertexRanges.clear();
    indexRanges.clear();
    // Refuses a reader from before the last full change, one ahead of this mesh, or one more than
    // 32 revisions behind. At revision 40, a reader at 8 can still be served from entries 9 to 40,
    // but one at 7 cannot. A reader already up to date gets true and two empty lists.
    if (revision < fullRevision_ || revision > revision_ || revision_ - revision > kLogSize) return false;
    for (std::uint64_t r = revision + 1; r <= revision_; ++r) {
        const LoggedRange& entry = log_[r % kLogSize];
        // The slot must still belong to this revision. On false the lists may be partly filled and
        // are not to be used.
        if (entry.revision != r) return false;
        (entry.indices ? indexRanges : vertexRanges).push_back(entry.range);
    }
    return true;
}

bool Mesh::SetTriangles(std::span<const int> indices) { return AssignTriangles(indices); }
bool Mesh::SetTriangles(std::span<const std::uint32_t> indices) { return AssignTriangles(indices); }

// Keeps the name, the dynamic flag, an explicit box and the arrays' capacity.
void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    colors_.clear();
    uvs_.clear();
    indices_.clear();
    maxIndex_ = 0;
    if (!boundsExplicit_) boundsStale_ = true;
    Touch();
}

// Computed on the first read after a change and cached, so several setters in a row cost one scan.
// The cache is written from a const method, so even readers on different threads need outside
// ordering.
Bounds Mesh::GetBounds() const {
    if (boundsStale_) {
        if (vertices_.empty()) {
            bounds_ = {};
        } else {
            Vec3 mn = vertices_[0], mx = vertices_[0];
            for (const Vec3& v : vertices_) {
                mn = {std::min(mn.x, v.x), std::min(mn.y, v.y), std::min(mn.z, v.z)};
                mx = {std::max(mx.x, v.x), std::max(mx.y, v.y), std::max(mx.z, v.z)};
            }
            bounds_ = Bounds::FromMinMax(mn, mx);
        }
        boundsStale_ = false;
    }
    return bounds_;
}

// The revision stays as it is, since no vertex or index data changed.
void Mesh::SetBounds(Bounds b) {
    bounds_ = b;
    boundsExplicit_ = true;
    boundsStale_ = false;
}

void Mesh::RecalculateBounds() {
    boundsExplicit_ = false;
    boundsStale_ = true;
}

// Sums face normals at each vertex and normalizes at the end. The cross product's length grows
// with area, so large faces weigh more: a right triangle with legs of 2 adds a vector of length 4,
// one with legs of 1 adds length 1. Vertices that share a position but not an index are not
// smoothed together.
void Mesh::RecalculateNormals() {
    std::vector<Vec3> n(vertices_.size());
    for (size_t t = 0; t + 2 < indices_.size(); t += 3) {
        std::uint32_t a = indices_[t], b = indices_[t + 1], c = indices_[t + 2];
        // Indices can outlast a shrunken vertex array, so such triangles are skipped.
        if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
        // Clockwise front faces in a left-handed frame: (b-a) x (c-a) points out.
        Vec3 face = Vec3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    for (Vec3& v : n) v = v.Normalized();
    normals_ = std::move(n);
    Touch();
}

}  // namespace dl
