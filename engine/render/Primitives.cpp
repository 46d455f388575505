/*
 * Generates box, cylinder, wedge, plane and sphere meshes. A spec goes to Primitives::Build, which
 * checks its ranges and picks a generator; the generator fills a Builder with vertices and
 * triangles, and Finish turns those into a Mesh. Shared takes the same path but looks first in a
 * cache that holds meshes weakly, so equal specs get one mesh for as long as somebody keeps it
 * alive. The helpers that take plain sizes fill in a spec, build a new mesh on each call and log a
 * failure instead of handing back its text.
 */
#include "engine/render/Primitives.h"

#include <cctype>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"

namespace dl {
namespace {

// Collects vertices and triangles; triangles are put in clockwise order as seen
// from the side their intended normal points to, so no generator can get the
// winding wrong.
struct Builder {
    // The four vertex arrays grow together, one entry per Vertex call, so one index fits them all.
    std::vector<Vec3> positions, normals;
    std::vector<Vec4> tangents;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;

    // The normal is brought to unit length here, but the tangent is stored as given, so callers
    // pass a unit tangent.
    std::uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv, Vec3 tangent) {
        positions.push_back(p);
        normals.push_back(n.Normalized());
        uvs.push_back(uv);
        tangents.push_back({tangent.x, tangent.y, tangent.z, 1});
        return static_cast<std::uint32_t>(positions.size() - 1);
    }
    // The corners must have been added already, since the face direction comes from their
    // positions. Only the side that outward points to matters, not its length. For corners
    // (0,0,0), (0,0,1), (1,0,0) the cross product is (0,1,0): with outward up the order stays,
    // with outward down the last two are swapped.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 outward) {
        Vec3 face = Vec3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (Vec3::Dot(face, outward) < 0) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    // A flat quad; corners in order around its edge.
    void Quad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 n) {
        Vec3 t = (p3 - p0).Normalized();
        std::uint32_t a = Vertex(p0, n, {0, 0}, t), b = Vertex(p1, n, {0, 1}, t);
        std::uint32_t c = Vertex(p2, n, {1, 1}, t), d = Vertex(p3, n, {1, 0}, t);
        Triangle(a, b, c, n);
        Triangle(a, c, d, n);
    }
    std::shared_ptr<Mesh> Finish(std::string name) {
        auto mesh = std::make_shared<Mesh>(std::move(name));
        mesh->SetVertices(positions);
        mesh->SetNormals(normals);
        mesh->SetTangents(tangents);
        mesh->SetUvs(uvs);
        mesh->SetTriangles(std::span<const std::uint32_t>(indices));
        return mesh;
    }
};

// Infinity would pass v > 0 alone, so it is turned away by the first test; NaN fails too.
bool PositiveFinite(float v) { return std::isfinite(v) && v > 0; }

std::shared_ptr<Mesh> BuildBox(Vec3 s) {
    Builder b;
    Vec3 h = s * 0.5f;
    // Each face: normal n, and two in-plane half axes.
    struct Face { Vec3 n, u, v; };
    // The in-plane axes already have half length, so the centre plus or minus both gives the
    // corners. For size (2, 4, 6) the +x face has centre (1, 0, 0) and first corner (1, -2, -3).
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, h.z}, {0, h.y, 0}},  {{-1, 0, 0}, {0, 0, -h.z}, {0, h.y, 0}},
        {{0, 1, 0}, {h.x, 0, 0}, {0, 0, h.z}},  {{0, -1, 0}, {h.x, 0, 0}, {0, 0, -h.z}},
        {{0, 0, 1}, {-h.x, 0, 0}, {0, h.y, 0}}, {{0, 0, -1}, {h.x, 0, 0}, {0, h.y, 0}},
    };
    for (const Face& f : faces) {
        Vec3 c = Vec3::Scale(f.n, h);
        b.Quad(c - f.u - f.v, c - f.u + f.v, c + f.u + f.v, c + f.u - f.v, f.n);
    }
    return b.Finish("Box");
}

std::shared_ptr<Mesh> BuildCylinder(float r, float height, int segments) {
    Builder b;
    float hy = height * 0.5f;
    std::vector<std::uint32_t> bottom, top;
    // The loop includes i = segments, which repeats the first column at the same place with u = 1
    // instead of 0. Sharing one column would run the whole texture backwards across the last
    // segment. With 8 segments the side has 18 vertices.
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        Vec3 n{std::sin(a), 0, std::cos(a)};
        Vec3 t{std::cos(a), 0, -std::sin(a)};
        float u = static_cast<float>(i) / static_cast<float>(segments);
        bottom.push_back(b.Vertex({n.x * r, -hy, n.z * r}, n, {u, 0}, t));
        top.push_back(b.Vertex({n.x * r, hy, n.z * r}, n, {u, 1}, t));
    }
    for (int i = 0; i < segments; ++i) {
        // The mean of the two edge normals points out through the middle of the segment. With the
        // least count of 3 they are 120 degrees apart and still add up to a usable direction; with
        // 2 they would cancel out.
        Vec3 mid = (b.normals[bottom[i]] + b.normals[bottom[i + 1]]) * 0.5f;
        b.Triangle(bottom[i], top[i], top[i + 1], mid);
        b.Triangle(bottom[i], top[i + 1], bottom[i + 1], mid);
    }
    // The caps cannot reuse the side's rim vertices, whose normals point outward rather than along
    // y.
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap ? hy : -hy;
        Vec3 n{0, cap ? 1.0f : -1.0f, 0};
        std::uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f}, {1, 0, 0});
        std::vector<std::uint32_t> rim;
        for (int i = 0; i <= segments; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
            float sx = std::sin(a), cz = std::cos(a);
            // The texture is laid flat on the cap, centred at (0.5, 0.5): a quarter turn round,
            // where sx is 1 and cz is 0, the uv is (1, 0.5).
            rim.push_back(b.Vertex({sx * r, y, cz * r}, n, {0.5f + sx * 0.5f, 0.5f + cz * 0.5f}, {1, 0, 0}));
        }
        for (int i = 0; i < segments; ++i) b.Triangle(centre, rim[i], rim[i + 1], n);
    }
    return b.Finish("Cylinder");
}

std::shared_ptr<Mesh> BuildWedge(Vec3 s) {
    Builder b;
    Vec3 h = s * 0.5f;
    Vec3 bl{-h.x, -h.y, -h.z}, br{h.x, -h.y, -h.z};  // low edge at -z
    Vec3 fl{-h.x, -h.y, h.z}, fr{h.x, -h.y, h.z};    // bottom at +z
    Vec3 tl{-h.x, h.y, h.z}, tr{h.x, h.y, h.z};      // top edge at +z
    // There is no wall at -z, because the ramp comes down to the bottom edge there; two quads, the
    // ramp and two triangles close the shape.
    b.Quad(bl, fl, fr, br, {0, -1, 0});
    b.Quad(fl, tl, tr, fr, {0, 0, 1});
    // The ramp climbs towards +z, so its normal leans towards -z. Size (2, 2, 2) gives the cross
    // product (0, 4, -4), or about (0, 0.71, -0.71) at unit length. Quad uses it for both shading
    // and winding, so it must point up.
    Vec3 slope = Vec3::Cross(tr - bl, br - bl).Normalized();
    if (slope.y < 0) slope = -slope;
    b.Quad(bl, tl, tr, br, slope);
    // The triangular ends, first at -x and then at +x, with u running from the low edge to the
    // high one.
    for (int side = 0; side < 2; ++side) {
        Vec3 n{side ? 1.0f : -1.0f, 0, 0};
        Vec3 p0 = side ? br : bl, p1 = side ? fr : fl, p2 = side ? tr : tl;
        std::uint32_t a = b.Vertex(p0, n, {0, 0}, {0, 0, 1});
        std::uint32_t c = b.Vertex(p1, n, {1, 0}, {0, 0, 1});
        std::uint32_t d = b.Vertex(p2, n, {1, 1}, {0, 0, 1});
        b.Triangle(a, c, d, n);
    }
    return b.Finish("Wedge");
}

std::shared_ptr<Mesh> BuildPlane(float sx, float sz, int cells) {
    Builder b;
    Vec3 n{0, 1, 0};
    // Vertices go in row by row with i running fastest, and the index formula below relies on that
    // order. With 2 cells there are 9 vertices, and at(1, 2) is 2 * 3 + 1 = 7. At the limit of 256
    // cells there are 66049, more than 16-bit indices could reach.
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(cells);
            float v = static_cast<float>(j) / static_cast<float>(cells);
            b.Vertex({(u - 0.5f) * sx, 0, (v - 0.5f) * sz}, n, {u, v}, {1, 0, 0});
        }
    auto at = [cells](int i, int j) { return static_cast<std::uint32_t>(j * (cells + 1) + i); };
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            b.Triangle(at(i, j), at(i, j + 1), at(i + 1, j + 1), n);
            b.Triangle(at(i, j), at(i + 1, j + 1), at(i + 1, j), n);
        }
    return b.Finish("Plane");
}

std::shared_ptr<Mesh> BuildSphere(float r, int segments, int rings) {
    Builder b;
    for (int j = 0; j <= rings; ++j) {
        float polar = kPi * static_cast<float>(j) / static_cast<float>(rings);  // 0 at the top
        // Each ring has segments + 1 vertices, the poles included, so that the index formula holds
        // for all rings and the seam has both u = 0 and u = 1.
        for (int i = 0; i <= segments; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
            Vec3 n{std::sin(polar) * std::sin(a), std::cos(polar), std::sin(polar) * std::cos(a)};
            Vec3 t{std::cos(a), 0, -std::sin(a)};
            b.Vertex(n * r, n, {static_cast<float>(i) / segments, 1 - static_cast<float>(j) / rings}, t);
        }
    }
    auto at = [segments](int i, int j) { return static_cast<std::uint32_t>(j * (segments + 1) + i); };
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segments; ++i) {
            std::uint32_t a = at(i, j), c = at(i, j + 1), d = at(i + 1, j + 1), e = at(i + 1, j);
            // The triangles touching a pole collapse to nothing there; skip them.
            Vec3 outward = (b.positions[a] + b.positions[c] + b.positions[d] + b.positions[e]) * 0.25f;
            // In the top row a and e sit on the pole, so only a, c, d has any area; in the bottom
            // row c and d do, so only a, d, e has. With 8 segments and 4 rings that leaves 8 * (2
            // * 4 - 2) = 48 triangles.
            if (j != rings - 1) b.Triangle(a, c, d, outward);
            if (j != 0) b.Triangle(a, d, e, outward);
        }
    return b.Finish("Sphere");
}

using SpecKey = std::tuple<int, float, float, float, float, float, int, int, int>;
// Each field that Build passes to a generator has to be in the key, or Shared would return a mesh
// of the wrong shape. A plane ignores size.y, so sizes (4, 1, 4) and (4, 9, 4) get the same key.
SpecKey KeyOf(const PrimitiveSpec& s) {
    // Fields a kind does not use are left out so equal meshes share a key.
    switch (s.kind) {
        case PrimitiveKind::Box:
        case PrimitiveKind::Wedge: return {int(s.kind), s.size.x, s.size.y, s.size.z, 0, 0, 0, 0, 0};
        case PrimitiveKind::Plane: return {int(s.kind), s.size.x, 0, s.size.z, 0, 0, 0, 0, s.subdivisions};
        case PrimitiveKind::Cylinder: return {int(s.kind), 0, 0, 0, s.radius, s.height, s.segments, 0, 0};
        case PrimitiveKind::Sphere: return {int(s.kind), 0, 0, 0, s.radius, 0, s.segments, s.rings, 0};
    }
    return {};
}

}  // namespace

// Letter case does not matter. For an unknown name the result is false and out keeps its old
// value.
bool ParsePrimitiveKind(std::string_view name, PrimitiveKind& out) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::pair<const char*, PrimitiveKind> kNames[] = {
        {"box", PrimitiveKind::Box},       {"cylinder", PrimitiveKind::Cylinder}, {"wedge", PrimitiveKind::Wedge},
        {"plane", PrimitiveKind::Plane}, {"sphere", PrimitiveKind::Sphere}};
    for (auto& [n, k] : kNames)
        if (lower == n) { out = k; return true; }
    return false;
}

const char* PrimitiveKindName(PrimitiveKind kind) {
    switch (kind) {
        case PrimitiveKind::Box: return "box";
        case PrimitiveKind::Cylinder: return "cylinder";
        case PrimitiveKind::Wedge: return "wedge";
        case PrimitiveKind::Plane: return "plane";
        case PrimitiveKind::Sphere: return "sphere";
    }
    return "?";
}

// Writes error only on failure, so after a success it still holds whatever the caller had in it.
// The generators check nothing themselves and divide by the segment, ring and cell counts, so a
// new caller of theirs has to go through these tests.
std::shared_ptr<Mesh> Primitives::Build(const PrimitiveSpec& s, std::string& error) {
    const char* kind = PrimitiveKindName(s.kind);
    // Returns a null pointer constant that converts to an empty mesh pointer, so a single return
    // both reports and fails.
    auto bad = [&](const std::string& what) {
        error = std::string(kind) + ": " + what;
        return nullptr;
    };
    switch (s.kind) {
        case PrimitiveKind::Box:
        case PrimitiveKind::Wedge:
            if (!PositiveFinite(s.size.x) || !PositiveFinite(s.size.y) || !PositiveFinite(s.size.z))
                return bad("size must be three positive numbers");
            return s.kind == PrimitiveKind::Box ? BuildBox(s.size) : BuildWedge(s.size);
        case PrimitiveKind::Plane:
            if (!PositiveFinite(s.size.x) || !PositiveFinite(s.size.z)) return bad("size x and z must be positive");
            if (s.subdivisions < 1 || s.subdivisions > 256) return bad("subdivisions must be 1..256");
            return BuildPlane(s.size.x, s.size.z, s.subdivisions);
        case PrimitiveKind::Cylinder:
            if (!PositiveFinite(s.radius) || !PositiveFinite(s.height)) return bad("radius and height must be positive");
            if (s.segments < 3 || s.segments > 256) return bad("segments must be 3..256");
            return BuildCylinder(s.radius, s.height, s.segments);
        case PrimitiveKind::Sphere:
            if (!PositiveFinite(s.radius)) return bad("radius must be positive");
            if (s.segments < 3 || s.segments > 256) return bad("segments must be 3..256");
            // Two rings are the least that enclose a volume: the two poles and one equator between
            // them.
            if (s.rings < 2 || s.rings > 128) return bad("rings must be 2..128");
            return BuildSphere(s.radius, s.segments, s.rings);
    }
    return bad("unknown kind");
}

// The lock is held while building, so two threads asking for the same new mesh cannot both build
// it. Holders get the very same object, and a change made through one shows for the others.
std::shared_ptr<Mesh> Primitives::Shared(const PrimitiveSpec& spec, std::string& error) {
    static std::mutex mutex;
    static std::map<SpecKey, std::weak_ptr<Mesh>> cache;
    SpecKey key = KeyOf(spec);
    std::lock_guard lock(mutex);
    // An entry whose mesh has died fails to lock; the code then builds afresh and overwrites it.
    if (auto it = cache.find(key); it != cache.end())
        if (auto mesh = it->second.lock()) return mesh;
    auto mesh = Build(spec, error);
    // Failures are not cached, so a bad spec is checked and explained again on each request.
    if (mesh) cache[key] = mesh;
    return mesh;
}

namespace {
// A bad spec is logged and comes back as null while the program runs on, so callers must be ready
// for null.
std::shared_ptr<Mesh> BuildOrAssert(const PrimitiveSpec& spec) {
    std::string error;
    auto mesh = Primitives::Build(spec, error);
    if (!mesh) Log::Error("Primitives: " + error);
    return mesh;
}
}  // namespace

// Leaves kind at the spec's default, so that default has to stay Box.
std::shared_ptr<Mesh> Primitives::Box(Vec3 size) {
    PrimitiveSpec s;
    s.size = size;
    return BuildOrAssert(s);
}
// Two segments, for example, are refused by Build: the reason is logged and the result is null.
std::shared_ptr<Mesh> Primitives::Cylinder(float radius, float height, int segments) {
    PrimitiveSpec s;
    s.kind = PrimitiveKind::Cylinder;
    s.radius = radius;
    s.height = height;
    s.segments = segments;
    return BuildOrAssert(s);
}
std::shared_ptr<Mesh> Primitives::Wedge(Vec3 size) {
    PrimitiveSpec s;
    s.kind = PrimitiveKind::Wedge;
    s.size = size;
    return BuildOrAssert(s);
}
std::shared_ptr<Mesh> Primitives::Plane(float sizeX, float sizeZ, int subdivisions) {
    PrimitiveSpec s;
    s.kind = PrimitiveKind::Plane;
    // The zero height is fine, since Build tests only x and z for a plane.
    s.size = {sizeX, 0, sizeZ};
    s.subdivisions = subdivisions;
    return BuildOrAssert(s);
}
std::shared_ptr<Mesh> Primitives::Sphere(float radius, int segments, int rings) {
    PrimitiveSpec s;
    s.kind = PrimitiveKind::Sphere;
    s.radius = radius;
    s.segments = segments;
    s.rings = rings;
    return BuildOrAssert(s);
}

}  // namespace dl
