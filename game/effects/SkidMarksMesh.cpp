// The skid marks' engine side: set-up of the trail mesh and its renderer, the
// once-a-frame upload, the temporary quads and clearing. Only creating a
// temporary quad's object for a new wheel key allocates.
#include <algorithm>
#include <array>

#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/effects/SkidMarks.h"

namespace {
// A fixed world-sized box: the marks' bounds are never computed from their vertices.
constexpr dl::Bounds kWorldBounds{{0, 0, 0}, {5000, 5000, 5000}};

// Marked dynamic before any data goes in, because both the trail mesh and the temporary quads are
// rewritten during play.
std::shared_ptr<dl::Mesh> NewDynamicMesh(const char* name) {
    auto mesh = std::make_shared<dl::Mesh>(name);
    mesh->MarkDynamic();
    return mesh;
}
}  // namespace

void SkidMarks::Wake() { Instance = this; }

// Instance is cleared only while it still points here: if another SkidMarks woke later, it has
// taken the pointer over and must keep it.
void SkidMarks::OnDestroyed() {
    if (Instance == this) Instance = nullptr;
}

// Used for the trail and for each temporary quad, so both draw with the same settings. Without a
// material the renderer keeps the one it has.
void SkidMarks::ConfigureRenderer(dl::MeshRenderer& renderer) const {
    renderer.castShadows = false;
    renderer.receiveShadows = false;
    if (skidmarksMaterial) renderer.SetSharedMaterial(skidmarksMaterial);
}

// Reuses a filter or renderer already on the object and adds whichever is absent. The new mesh is
// still empty, which makes the first UploadMesh() with changes send the whole arrays.
void SkidMarks::Start() {
    std::fill(skidmarks.begin(), skidmarks.end(), MarkSection{});
    dl::SceneObject& object = Object();
    dl::MeshFilter* filter = object.GetComponent<dl::MeshFilter>();
    dl::MeshRenderer* renderer = object.GetComponent<dl::MeshRenderer>();
    if (!renderer) renderer = object.AddComponent<dl::MeshRenderer>();
    marksMesh = NewDynamicMesh("Skidmarks");
    if (!filter) filter = object.AddComponent<dl::MeshFilter>();
    filter->SetMesh(marksMesh);
    mf = filter;
    mr = renderer;
    ConfigureRenderer(*renderer);
}

// Does nothing in frames where no quad was written, since UpdateSkidmarksMesh() is what sets the
// flag.
void SkidMarks::UploadMesh() {
    if (!updated) return;
    updated = false;
    if (!marksMesh) return;
    if (marksMesh->VertexCount() != kVertices || marksMesh->IndexCount() != kIndices) {
        // A new mesh (after start or a clear) takes the whole arrays once.
        marksMesh->SetVertices(vertices);
        marksMesh->SetNormals(normals);
        marksMesh->SetTangents(tangents);
        marksMesh->SetTriangles(std::span<const int>(triangles));
        marksMesh->SetColors(colors);
        marksMesh->SetUvs(uvs);
    } else if (changedCount_ > 0) {
        // Only the slots written since the last upload, in at most two runs.
        const int head = std::min(changedCount_, MAX_MARKS - changedFirst_);
        // The run may pass the ring's end: first 1020 and count 17 give a head of 4, slots 1020 to
        // 1023, and then slots 0 to 12.
        UploadSlots(changedFirst_, head);
        if (head < changedCount_) UploadSlots(0, changedCount_ - head);
    }
    // Emptied after either kind of upload, so the next SlotsChanged() starts a new run at its own
    // slot instead of growing the old one.
    changedCount_ = 0;
    if (!haveSetBounds) {
        marksMesh->SetBounds(kWorldBounds);
        haveSetBounds = true;
    }
    if (dl::MeshFilter* filter = mf.Get()) filter->SetMesh(marksMesh);
}

// Turns ring slots into array ranges, four vertices and six indices a slot: slots 10 and 11 are
// vertices 40 to 47 and indices 60 to 71. first + count must not exceed MAX_MARKS, or the subspans
// run past the arrays; UploadMesh() splits a wrapping run to keep to this.
void SkidMarks::UploadSlots(int first, int count) {
    const std::size_t v = static_cast<std::size_t>(first) * 4, nv = static_cast<std::size_t>(count) * 4;
    const std::size_t t = static_cast<std::size_t>(first) * 6, nt = static_cast<std::size_t>(count) * 6;
    marksMesh->UpdateVertices(static_cast<int>(v), std::span<const dl::Vec3>(vertices).subspan(v, nv),
                              std::span<const dl::Vec3>(normals).subspan(v, nv),
                              std::span<const dl::Vec4>(tangents).subspan(v, nv),
                              std::span<const dl::Rgba32>(colors).subspan(v, nv),
                              std::span<const dl::Vec2>(uvs).subspan(v, nv));
    marksMesh->UpdateTriangles(static_cast<int>(t), std::span<const int>(triangles).subspan(t, nt));
}

// Keeps one child object and mesh per key and rewrites that mesh on each call, so a repeated key
// moves its quad instead of adding another. It bypasses the ring and takes effect at once, without
// waiting for UploadMesh().
void SkidMarks::DrawTempSkidmark(int index, dl::Vec3 a, dl::Vec3 b) {
    auto found = temppi.find(index);
    bool created = false;
    // A key whose object has since been destroyed counts as new; its stale entry is overwritten.
    if (found == temppi.end() || !found->second.GO) {
        TEMPSkid entry;
        dl::SceneObject* go = GetWorld().CreateObject("TempSkidmark", &Object());
        entry.GO = go;
        dl::MeshFilter* filter = go->AddComponent<dl::MeshFilter>();
        dl::MeshRenderer* renderer = go->AddComponent<dl::MeshRenderer>();
        ConfigureRenderer(*renderer);
        entry.MF = filter;
        entry.MR = renderer;
        entry.mesh = NewDynamicMesh("TempSkidmark");
        found = temppi.insert_or_assign(index, std::move(entry)).first;
        created = true;
    }
    TEMPSkid& entry = found->second;
    // Clamped before scaling so the cast stays within a byte: 0.5 gives 127.5, stored as 127.
    const std::uint8_t alpha = static_cast<std::uint8_t>(std::clamp(std::min(ScaleIntensity, 1.0f), 0.0f, 1.0f) * 255.0f);
    haveSetBounds = false;

    const dl::Vec3 up = dl::Vec3::Up();
    MarkSection cur;
    cur.Pos = a + up * GROUND_OFFSET;
    MarkSection prev;
    prev.Pos = b;
    cur.Normal = prev.Normal = up;
    cur.Intensity = prev.Intensity = alpha;
    // Crossing with up gives a level side at right angles to the mark. Both ends share it, so
    // their edges run parallel, MARK_WIDTH apart.
    const dl::Vec3 side = dl::Vec3::Cross(cur.Pos - prev.Pos, up).Normalized();
    SetEdges(cur, side);
    SetEdges(prev, side);

    const std::array<dl::Vec3, 4> quadVertices{prev.Posl, prev.Posr, cur.Posl, cur.Posr};
    const std::array<dl::Vec3, 4> quadNormals{up, up, up, up};
    const std::array<dl::Vec4, 4> quadTangents{prev.Tangent, prev.Tangent, cur.Tangent, cur.Tangent};
    // Same corner order and winding as a trail slot: corners 0 and 1 lie at b, 2 and 3 at a, and
    // the two triangles share the diagonal from 1 to 2. Changing the order of the corner arrays
    // means changing these indices too.
    static constexpr std::array<int, 6> kQuadTriangles{0, 2, 1, 2, 3, 1};
    const dl::Rgba32 colour{0, 0, 0, alpha};
    const std::array<dl::Rgba32, 4> quadColors{colour, colour, colour, colour};
    static constexpr std::array<dl::Vec2, 4> kQuadUvs{dl::Vec2{0, 0}, dl::Vec2{1, 0}, dl::Vec2{0, 1}, dl::Vec2{1, 1}};

    dl::Mesh& mesh = *entry.mesh;
    mesh.SetVertices(quadVertices);
    mesh.SetNormals(quadNormals);
    mesh.SetTangents(quadTangents);
    mesh.SetTriangles(std::span<const int>(kQuadTriangles));
    mesh.SetColors(quadColors);
    mesh.SetUvs(kQuadUvs);
    if (created) mesh.SetBounds(kWorldBounds);
    if (dl::MeshFilter* filter = entry.MF.Get()) filter->SetMesh(entry.mesh);
}

// Starts the ring over with a fresh mesh, so the old marks vanish at once, before any upload. A
// slot number kept from before the clear still passes AddSkidMark()'s range check but names an
// emptied section, so callers must begin their trails again with -1.
void SkidMarks::ClearAllSkidmarks() {
    markIndex = 0;
    changedCount_ = 0;  // the new mesh takes the whole arrays at its first upload
    std::fill(skidmarks.begin(), skidmarks.end(), MarkSection{});
    marksMesh = NewDynamicMesh("Skidmarks");
    if (dl::MeshFilter* filter = mf.Get()) filter->SetMesh(marksMesh);
    std::fill(vertices.begin(), vertices.end(), dl::Vec3{});
    std::fill(normals.begin(), normals.end(), dl::Vec3{});
    std::fill(tangents.begin(), tangents.end(), dl::Vec4{});
    std::fill(colors.begin(), colors.end(), dl::Rgba32{});
    std::fill(uvs.begin(), uvs.end(), dl::Vec2{});
    // With all indices 0 a slot's triangles have no area, so slots not yet written draw nothing
    // when the whole arrays go up.
    std::fill(triangles.begin(), triangles.end(), 0);
    haveSetBounds = false;
    // The objects are destroyed before the map is emptied, because its entries hold the references
    // used to find them.
    for (auto& [key, entry] : temppi)
        if (dl::SceneObject* go = entry.GO.Get()) GetWorld().Destroy(go);
    temppi.clear();
}
