// The skid-mark ring: storing points, writing their quads into the mesh arrays in
// place, and fading the oldest slots ahead of the write position. No allocation.
#include "game/effects/SkidMarks.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace {

std::uint8_t ToByte(float value) {
    // Truncated toward zero as the marks always were; held inside a byte whatever
    // the tuning (a ScaleIntensity above 1 would otherwise wrap to a faint mark).
    if (!(value > 0)) return 0;
    if (value >= 255) return 255;
    return static_cast<std::uint8_t>(value);
}

}  // namespace

SkidMarks* SkidMarks::Instance = nullptr;

void SkidMarks::SetEdges(MarkSection& section, dl::Vec3 side) const {
    const dl::Vec3 half = side * (MARK_WIDTH * 0.5f);
    section.Posl = section.Pos + half;
    section.Posr = section.Pos - half;
    section.Tangent = {side.x, side.y, side.z, 1};
}

bool SkidMarks::JoinSide(const MarkSection& prev, dl::Vec3 along, dl::Vec3& side) const {
    // The new edge must lie wholly ahead of the previous one, or the two cross and
    // the strip between them folds over itself (a zig-zag of doubled darkness). Ahead
    // means: both ends of the new edge on the forward side of the previous edge's
    // line. With steps short beside the mark's width (a wheel swinging out as a drift
    // starts or ends) that allows only a small turn of the edge per step, so the
    // turn is limited to what the step allows; an ordinary curve is left as it is.
    const dl::Vec3 before{prev.Tangent.x, prev.Tangent.y, prev.Tangent.z};
    const float half = MARK_WIDTH * 0.5f;
    if (before.SqrMagnitude() < 0.5f || !(half > 0)) return true;  // nothing drawn to cross
    const dl::Vec3 forward = dl::Vec3::Cross(prev.Normal, before);
    const float ahead = dl::Vec3::Dot(along, forward);
    if (!(ahead > 0)) return false;
    const float cosTurn = dl::Vec3::Dot(before, side);
    const float sinTurn = dl::Vec3::Dot(dl::Vec3::Cross(before, side), prev.Normal);
    // A margin below the limit keeps the edges apart rather than touching.
    const float limit = 0.9f * ahead / half;
    if (cosTurn > 0 && std::fabs(sinTurn) <= limit) return true;
    constexpr float kMaxTurn = 1.0471976f;  // 60 degrees a step at most
    const float turn = std::min(std::asin(std::min(limit, 1.0f)), kMaxTurn);
    const float signedTurn = sinTurn < 0 ? -turn : turn;
    side = (before * std::cos(signedTurn) + forward * std::sin(signedTurn)).Normalized();
    return true;
}

int SkidMarks::AddSkidMark(dl::Vec3 pos, dl::Vec3 normal, float intensity, int lastIndex) {
    float s = ScaleIntensity * intensity;
    if (s > 1) {
        s = 1;
    } else if (s < 0) {
        return -1;
    }
    if (lastIndex < -1 || lastIndex >= MAX_MARKS) {
        // Not a slot this builder handed out: the trail cannot be joined, so it starts anew.
        dl::Log::Error("SkidMarks: lastIndex " + std::to_string(lastIndex) + " is not a ring slot; starting a new trail");
        lastIndex = -1;
    }
    // The stored point carries its lift; the new one is compared without it.
    if (lastIndex >= 0 && (pos - skidmarks[lastIndex].Pos).SqrMagnitude() < MIN_SQR_DISTANCE) return lastIndex;

    MarkSection& cur = skidmarks[markIndex];
    cur.Pos = pos + normal * GROUND_OFFSET;
    cur.Normal = normal;
    cur.Intensity = ToByte(s * 255.0f);
    cur.LastIndex = lastIndex;
    if (lastIndex != -1) {
        MarkSection& prev = skidmarks[lastIndex];
        const dl::Vec3 along = cur.Pos - prev.Pos;
        dl::Vec3 side = dl::Vec3::Cross(along, normal).Normalized();
        if (prev.LastIndex != -1 && !JoinSide(prev, along, side)) {
            // The wheel went back over its own mark: no edge can follow without
            // folding, so the trail starts again here.
            cur.LastIndex = -1;
        } else {
            SetEdges(cur, side);
            // The trail's first point had no direction yet: it takes the second's.
            if (prev.LastIndex == -1) SetEdges(prev, side);
        }
    }
    UpdateSkidmarksMesh();
    const int stored = markIndex;
    markIndex = (markIndex + 1) % MAX_MARKS;
    return stored;
}

void SkidMarks::UpdateSkidmarksMesh() {
    const MarkSection& cur = skidmarks[markIndex];
    // A trail's first point has no quad; whatever the slot showed stays.
    if (cur.LastIndex == -1) return;
    FadeOutEndOfTheTrail();
    const MarkSection& prev = skidmarks[cur.LastIndex];
    const int v = markIndex * 4;
    const MarkSection* ends[4] = {&prev, &prev, &cur, &cur};
    const dl::Vec3 edges[4] = {prev.Posl, prev.Posr, cur.Posl, cur.Posr};
    static constexpr dl::Vec2 kUv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        vertices[v + i] = edges[i];
        normals[v + i] = ends[i]->Normal;
        tangents[v + i] = ends[i]->Tangent;
        colors[v + i] = {0, 0, 0, ends[i]->Intensity};
        uvs[v + i] = kUv[i];
    }
    const int t = markIndex * 6;
    triangles[t + 0] = v;
    triangles[t + 1] = v + 2;
    triangles[t + 2] = v + 1;
    triangles[t + 3] = v + 2;
    triangles[t + 4] = v + 3;
    triangles[t + 5] = v + 1;
    SlotsChanged(markIndex, 1 + 4 * LengthOfFadingTrail);
    updated = true;
}

void SkidMarks::SlotsChanged(int first, int count) {
    count = std::clamp(count, 1, MAX_MARKS);
    if (changedCount_ == 0) {
        changedFirst_ = first;
        changedCount_ = count;
        return;
    }
    // Writes move forward round the ring: the run grows to cover the new slots. A
    // slot behind the run makes it cover the whole ring, which is never wrong.
    const int offset = ((first - changedFirst_) % MAX_MARKS + MAX_MARKS) % MAX_MARKS;
    changedCount_ = std::min(MAX_MARKS, std::max(changedCount_, offset + count));
}

void SkidMarks::FadeOutEndOfTheTrail() {
    // The slots just ahead of the write position are the oldest quads: they step
    // down toward 0 so the ring's overwrite never cuts a visible mark off.
    for (int i = 1; i <= 4 * LengthOfFadingTrail; ++i) {
        const int j = (markIndex + i) % MAX_MARKS;
        const float level = static_cast<float>(i / 4) / static_cast<float>(LengthOfFadingTrail);
        const std::uint8_t alpha = ToByte(level * ScaleIntensity * 255.0f);
        for (int c = 0; c < 4; ++c) colors[j * 4 + c] = {0, 0, 0, alpha};
    }
}
