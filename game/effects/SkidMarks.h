// The one skid-mark builder of the scene (object "Skidmarks", SkidMarks::Instance):
// a ring of MAX_MARKS points shared by every wheel's trail, written in place into
// fixed-size mesh arrays (four vertices and six indices a slot), the oldest slots
// faded out ahead of the write position, and one upload of the trail mesh a frame
// after all frame steps, of the ring slots that changed (wrapping with the ring).
// Beside the trails: one temporary quad per wheel key.
// Called by the cars (AddSkidMark, DrawTempSkidmark, MARK_WIDTH) and by GameData
// between stages (ClearAllSkidmarks). Adding a point never allocates.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace dl {
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
}  // namespace dl

struct MarkSection {
    dl::Vec3 Pos;     // the caller's point lifted by GROUND_OFFSET along Normal
    dl::Vec3 Normal;
    dl::Vec4 Tangent;  // (side, 1)
    dl::Vec3 Posl;     // left edge
    dl::Vec3 Posr;     // right edge
    std::uint8_t Intensity = 0;
    int LastIndex = 0;  // previous point of the same trail; -1 starts a trail
};

struct TEMPSkid {
    dl::Ref<dl::MeshRenderer> MR;
    dl::Ref<dl::MeshFilter> MF;
    dl::Ref<dl::SceneObject> GO;
    std::shared_ptr<dl::Mesh> mesh;  // the quad MF draws
};

class SkidMarks : public dl::Component {
public:
    static constexpr int MAX_MARKS = 1024;
    static constexpr float GROUND_OFFSET = 0.02f;
    static constexpr float MIN_DISTANCE = 0.025f;
    static constexpr float MIN_SQR_DISTANCE = 0.000625f;
    static constexpr int kVertices = MAX_MARKS * 4;
    static constexpr int kIndices = MAX_MARKS * 6;

    // The live instance; set when its object wakes, cleared when it goes.
    static SkidMarks* Instance;

    std::shared_ptr<dl::Material> skidmarksMaterial;
    float MARK_WIDTH = 0.3f;
    int markIndex = 0;
    std::vector<MarkSection> skidmarks = std::vector<MarkSection>(MAX_MARKS);
    std::shared_ptr<dl::Mesh> marksMesh;
    dl::Ref<dl::MeshRenderer> mr;
    dl::Ref<dl::MeshFilter> mf;
    std::vector<dl::Vec3> vertices = std::vector<dl::Vec3>(kVertices);
    std::vector<dl::Vec3> normals = std::vector<dl::Vec3>(kVertices);
    std::vector<dl::Vec4> tangents = std::vector<dl::Vec4>(kVertices);
    std::vector<dl::Rgba32> colors = std::vector<dl::Rgba32>(kVertices);
    std::vector<dl::Vec2> uvs = std::vector<dl::Vec2>(kVertices);
    std::vector<int> triangles = std::vector<int>(kIndices);
    bool updated = false;
    bool haveSetBounds = false;
    int LengthOfFadingTrail = 4;
    float ScaleIntensity = 0.5f;  // expected in 0..1
    std::map<int, TEMPSkid> temppi;

    // The ring slots written since the last upload, as one run that may wrap.
    int ChangedFirst() const { return changedFirst_; }
    int ChangedCount() const { return changedCount_; }

    // Appends a point to the trail whose last point is in slot lastIndex (-1: a new
    // trail). Returns the slot stored, lastIndex when the point is too close to be
    // stored, or -1 when the scaled intensity is negative.
    int AddSkidMark(dl::Vec3 pos, dl::Vec3 normal, float intensity, int lastIndex);
    // Replaces the temporary quad of wheel key `index` by one from a to b.
    void DrawTempSkidmark(int index, dl::Vec3 a, dl::Vec3 b);
    void ClearAllSkidmarks();

    void Wake() override;
    void Start() override;
    void AfterFrameStep() override { UploadMesh(); }
    void OnDestroyed() override;

    static void Register();

private:
    void UpdateSkidmarksMesh();
    void FadeOutEndOfTheTrail();
    // Once per frame: hands the arrays to the trail mesh when they changed.
    void UploadMesh();
    void SetEdges(MarkSection& section, dl::Vec3 side) const;
    // Limits the turn of a new point's side against its predecessor's so their edges
    // cannot cross; false when the point lies behind the predecessor's edge.
    bool JoinSide(const MarkSection& prev, dl::Vec3 along, dl::Vec3& side) const;
    // Slots [first, first + count) of the ring (wrapping) changed since the last upload.
    void SlotsChanged(int first, int count);
    void UploadSlots(int first, int count);
    void ConfigureRenderer(dl::MeshRenderer& renderer) const;

    int changedFirst_ = 0;
    int changedCount_ = 0;
};
