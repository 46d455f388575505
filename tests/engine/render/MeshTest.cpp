// Meshes and the procedural primitives: counts, bounds, unit normals, triangles
// that face the way their normals point, index checks, and refills that keep
// their storage.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "RenderTestSupport.h"

using namespace dl;

namespace {
// Checks mesh data at two levels: the shapes that Primitives generates from a spec, and the
// storage, validation and change tracking of Mesh itself. The helper here fills a spec with usable
// defaults, so a test names just the values it is about. The Mesh tests rely on the revision
// number: accepted writes raise it, refused ones leave it alone, and a reader passes back an older
// revision to learn which ranges changed since.
PrimitiveSpec Spec(PrimitiveKind kind, Vec3 size = {1, 1, 1}, float radius = 0.5f, float height = 1, int segments = 24,
                   int rings = 12, int subdivisions = 1) {
    PrimitiveSpec s;
    s.kind = kind;
    s.size = size;
    s.radius = radius;
    s.height = height;
    s.segments = segments;
    s.rings = rings;
    s.subdivisions = subdivisions;
    return s;
}

// Compares each axis on its own with a small tolerance, since generated positions come from float
// arithmetic.
void ExpectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}
}  // namespace

TEST(Primitives, CountsBoundsNormalsAndWindingHoldForEveryKind) {
    struct Case {
        const char* name;
        PrimitiveSpec spec;
        int vertices, indices;
        Vec3 size;
    };
    // Corners are repeated where normals or texture coordinates differ. A box has 6 faces * 4 = 24
    // vertices and 6 * 6 = 36 indices. The sphere with 8 segments and 4 rings has 9 * 5 = 45
    // vertices, and 8 * 4 * 6 = 192 indices less 8 * 2 * 3 = 48 for the triangles that would
    // collapse at the poles, giving 144.
    const Case cases[] = {
        {"box", Spec(PrimitiveKind::Box, {2, 3, 4}), 24, 36, {2, 3, 4}},
        {"cylinder", Spec(PrimitiveKind::Cylinder, {}, 0.5f, 2, 8), 38, 96, {1, 2, 1}},
        {"wedge", Spec(PrimitiveKind::Wedge, {1, 2, 3}), 18, 24, {1, 2, 3}},
        {"plane", Spec(PrimitiveKind::Plane, {4, 0, 6}, 0.5f, 1, 24, 12, 2), 9, 24, {4, 0, 6}},
        {"sphere", Spec(PrimitiveKind::Sphere, {}, 1.5f, 1, 8, 4), 45, 144, {3, 3, 3}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto mesh = Primitives::Build(c.spec, error);
        // Stops the test on failure, because everything below dereferences the mesh.
        ASSERT_TRUE(mesh) << c.name << ": " << error;
        EXPECT_EQ(mesh->VertexCount(), c.vertices) << c.name;
        EXPECT_EQ(mesh->IndexCount(), c.indices) << c.name;
        EXPECT_TRUE(mesh->Drawable()) << c.name;
        ExpectNear(mesh->GetBounds().Size(), c.size, c.name);
        ExpectNear(mesh->GetBounds().center, {}, c.name);
        ASSERT_EQ(mesh->Normals().size(), mesh->Vertices().size()) << c.name;
        ASSERT_EQ(mesh->Uvs().size(), mesh->Vertices().size()) << c.name;
        for (const Vec3& n : mesh->Normals()) EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-5f) << c.name;

        // Clockwise seen from the front: (b - a) x (c - a) points the way the normals do.
        const auto& v = mesh->Vertices();
        const auto& n = mesh->Normals();
        const auto& t = mesh->Triangles();
        for (size_t i = 0; i < t.size(); i += 3) {
            Vec3 face = Vec3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            // The cross product's length is twice the triangle's area, so a value near zero means
            // that corners coincide or lie on one line.
            EXPECT_GT(face.Magnitude(), 1e-6f) << c.name << " triangle " << i / 3 << " is degenerate";
            // The three corner normals are summed because they differ on curved surfaces. Only the
            // sign of the dot product counts, so the sum needs no normalizing.
            Vec3 normal = n[t[i]] + n[t[i + 1]] + n[t[i + 2]];
            EXPECT_GT(Vec3::Dot(face, normal), 0) << c.name << " triangle " << i / 3 << " faces inwards";
        }
    }
}

TEST(Primitives, BadSpecsAreRefusedAndEqualSpecsShareOneMesh) {
    // One broken value per spec: a zero size, a NaN size, a negative radius, too few segments, too
    // many segments and no subdivisions. The plane's zero height is not the fault, as the plane in
    // the test above has it too.
    const PrimitiveSpec bad[] = {
        Spec(PrimitiveKind::Box, {1, 0, 1}),
        Spec(PrimitiveKind::Box, {1, NAN, 1}),
        Spec(PrimitiveKind::Cylinder, {}, -1),
        Spec(PrimitiveKind::Cylinder, {}, 0.5f, 1, 2),
        Spec(PrimitiveKind::Sphere, {}, 1, 1, 1000),
        Spec(PrimitiveKind::Plane, {1, 0, 1}, 0.5f, 1, 24, 12, 0),
    };
    for (const PrimitiveSpec& s : bad) {
        std::string error;
        EXPECT_EQ(Primitives::Build(s, error), nullptr) << PrimitiveKindName(s.kind);
        EXPECT_NE(error.find(PrimitiveKindName(s.kind)), std::string::npos) << error;
    }
    std::string error;
    auto a = Primitives::Shared(Spec(PrimitiveKind::Box, {1, 2, 3}), error);
    // Sharing compares just the fields that the kind uses. The differing radius must not produce a
    // second, identical box.
    auto b = Primitives::Shared(Spec(PrimitiveKind::Box, {1, 2, 3}, 9.0f), error);  // radius is not a box's
    auto c = Primitives::Shared(Spec(PrimitiveKind::Box, {1, 2, 4}), error);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(Meshes, TrianglesOutsideTheVerticesAreRefusedAndThePreviousOnesKept) {
    dl::test::LogCapture log;
    Mesh mesh("Strip");
    const Vec3 v[4] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}};
    mesh.SetVertices(v);
    const int good[6] = {0, 1, 2, 1, 3, 2};
    ASSERT_TRUE(mesh.SetTriangles(std::span<const int>(good)));
    const std::uint64_t revision = mesh.Revision();

    // With four vertices the valid indices are 0 to 3, so 4 is one too far. The last array has
    // valid indices, but four of them do not make whole triangles.
    const int outside[3] = {0, 1, 4};
    const int negative[3] = {0, -1, 2};
    const int ragged[4] = {0, 1, 2, 3};
    for (std::span<const int> bad : {std::span<const int>(outside), std::span<const int>(negative),
                                     std::span<const int>(ragged)}) {
        EXPECT_FALSE(mesh.SetTriangles(bad));
        EXPECT_EQ(mesh.IndexCount(), 6);
        // An unchanged revision tells readers that there is nothing new to fetch after a refusal.
        EXPECT_EQ(mesh.Revision(), revision);
    }
    EXPECT_EQ(log.errors.size(), 3u);
    EXPECT_TRUE(log.Mentions("Strip"));

    // Vertices shrinking under existing triangles make the mesh undrawable, not unsafe.
    mesh.SetVertices(std::span<const Vec3>(v, 2));
    EXPECT_FALSE(mesh.Drawable());
    // The triangles were kept while the mesh was undrawable, so bringing the vertices back is
    // enough and the indices need not be set again.
    mesh.SetVertices(v);
    EXPECT_TRUE(mesh.Drawable());
}

TEST(Meshes, ExplicitBoundsStayWhileVerticesChangeAndRefillsKeepTheirStorage) {
    Mesh mesh;
    mesh.MarkDynamic();
    std::vector<Vec3> v(4096, Vec3{1, 2, 3});
    // Zero is a valid index for any mesh with vertices, so this array passes the index check; only
    // its length matters here.
    std::vector<int> t(6144, 0);
    std::vector<Rgba32> c(4096, Rgba32{0, 0, 0, 127});
    mesh.SetVertices(v);
    EXPECT_EQ(mesh.GetBounds().center, (Vec3{1, 2, 3}));
    // The second value is half the size, so 5000 on each axis gives the 10000 checked below. From
    // here on SetVertices leaves the bounds alone until RecalculateBounds is called.
    mesh.SetBounds({{0, 0, 0}, {5000, 5000, 5000}});
    v[7] = {50, 0, 0};
    mesh.SetVertices(v);
    EXPECT_EQ(mesh.GetBounds().Size(), (Vec3{10000, 10000, 10000}));
    mesh.RecalculateBounds();
    EXPECT_FLOAT_EQ(mesh.GetBounds().Max().x, 50);

    mesh.SetTriangles(std::span<const int>(t));
    mesh.SetColors(c);
    // Taken after the first fill. Refills of the same length must reuse these buffers, so that a
    // mesh rewritten each frame does not allocate.
    const Vec3* vertexStorage = mesh.Vertices().data();
    const std::uint32_t* indexStorage = mesh.Triangles().data();
    const std::uint64_t before = mesh.Revision();
    mesh.SetVertices(v);
    mesh.SetTriangles(std::span<const int>(t));
    mesh.SetColors(c);
    EXPECT_EQ(mesh.Vertices().data(), vertexStorage);
    EXPECT_EQ(mesh.Triangles().data(), indexStorage);
    // The refill wrote equal contents, yet the revision still rises: writes are counted, not
    // compared.
    EXPECT_GT(mesh.Revision(), before);
    EXPECT_TRUE(mesh.IsDynamic());

    Mesh copy = mesh;
    // A copy gets its own serial, so anything that identifies meshes by serial does not confuse
    // the two.
    EXPECT_NE(copy.Serial(), mesh.Serial());
    EXPECT_EQ(copy.VertexCount(), 4096);
}

TEST(Meshes, RangesRewrittenInPlaceAreLoggedUntilAWholeArrayChanges) {
    dl::test::LogCapture log;
    Mesh mesh("Ring");
    std::vector<Vec3> v(16, Vec3{1, 0, 0});
    std::vector<Rgba32> c(16, Rgba32{0, 0, 0, 9});
    std::vector<int> t(12, 0);
    mesh.SetVertices(v);
    mesh.SetColors(c);
    ASSERT_TRUE(mesh.SetTriangles(std::span<const int>(t)));
    // Stands for the state a reader last copied. With no writes since, ChangesSince succeeds with
    // empty lists; one revision earlier it fails, because a whole array was set in between.
    const std::uint64_t copied = mesh.Revision();
    std::vector<Mesh::Range> vr, ir;
    ASSERT_TRUE(mesh.ChangesSince(copied, vr, ir));
    EXPECT_TRUE(vr.empty() && ir.empty());
    EXPECT_FALSE(mesh.ChangesSince(copied - 1, vr, ir)) << "a whole array changed since then";

    const Vec3 p[2] = {{5, 0, 0}, {6, 0, 0}};
    const Rgba32 k[2] = {{0, 0, 0, 1}, {0, 0, 0, 2}};
    // Rewrites vertices 14 and 15, the last two of 16. Empty arguments leave their attributes
    // alone, and positions and colours written together are reported as one range.
    ASSERT_TRUE(mesh.UpdateVertices(14, p, {}, {}, k, {}));
    const int q[3] = {15, 14, 13};
    ASSERT_TRUE(mesh.UpdateTriangles(0, q));
    ASSERT_TRUE(mesh.ChangesSince(copied, vr, ir));
    ASSERT_EQ(vr.size(), 1u);
    EXPECT_EQ(vr[0].first, 14);
    EXPECT_EQ(vr[0].count, 2);
    ASSERT_EQ(ir.size(), 1u);
    EXPECT_EQ(ir[0].first, 0);
    EXPECT_EQ(ir[0].count, 3);
    EXPECT_EQ(mesh.Vertices()[15], (Vec3{6, 0, 0}));
    EXPECT_EQ(mesh.Colors()[14].a, 1);
    // The neighbour just before the range keeps its old alpha, so the write started in the right
    // place.
    EXPECT_EQ(mesh.Colors()[13].a, 9);
    EXPECT_EQ(mesh.Triangles()[0], 15u);

    // Refused: past the end, an attribute of the wrong length, an index outside the vertices.
    const std::uint64_t before = mesh.Revision();
    const Vec3 three[3] = {};
    const Vec3 one[1] = {};
    const int outside[3] = {0, 1, 16};
    // In turn: 14 + 3 = 17 passes the 16 vertices, one normal cannot serve three positions, and
    // the mesh has no normals. Then 10 + 3 = 13 passes the 12 indices, and index 16 is outside
    // vertices 0 to 15.
    EXPECT_FALSE(mesh.UpdateVertices(14, three, {}, {}, {}, {}));
    EXPECT_FALSE(mesh.UpdateVertices(0, three, one, {}, {}, {}));
    EXPECT_FALSE(mesh.UpdateVertices(0, three, three, {}, {}, {})) << "the mesh has no normals to rewrite";
    EXPECT_FALSE(mesh.UpdateTriangles(10, q));
    EXPECT_FALSE(mesh.UpdateTriangles(0, outside));
    EXPECT_EQ(mesh.Revision(), before);
    EXPECT_EQ(mesh.Triangles()[0], 15u);
    EXPECT_EQ(log.errors.size(), 5u);
    EXPECT_TRUE(log.Mentions("Ring"));

    // Dropping the highest index keeps the mesh drawable after its vertices shrink back.
    const int low[3] = {0, 1, 2};
    // Replaces 15, 14 and 13, and the other indices are 0, so the highest is now 2 and three
    // vertices suffice. Holding on to the old maximum of 15 would make the mesh count as
    // undrawable.
    ASSERT_TRUE(mesh.UpdateTriangles(0, low));
    mesh.SetVertices(std::span<const Vec3>(v.data(), 3));
    EXPECT_TRUE(mesh.Drawable());

    // Too many range writes for the log: the renderer takes everything.
    const std::uint64_t start = mesh.Revision();
    for (int i = 0; i < 40; ++i) mesh.UpdateVertices(0, std::span<const Vec3>(p, 1), {}, {}, {}, {});
    EXPECT_FALSE(mesh.ChangesSince(start, vr, ir));
    // Recent history is still available after the overflow. Each write raises the revision by one
    // and is listed separately, even though all of them touch the same vertex.
    EXPECT_TRUE(mesh.ChangesSince(mesh.Revision() - 5, vr, ir));
    EXPECT_EQ(vr.size(), 5u);
}
