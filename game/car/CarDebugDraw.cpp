// The car's development-view lines: the drift circle, the travel direction and
// the line to the circle's centre. Recorded every drifting frame while DrawDebug
// is set; the window's development view draws them.
#include "engine/render/DebugLines.h"
#include "game/car/CarController3.h"
#include "game/car/Helpers.h"

namespace {
constexpr int kCircleSegments = 100;
constexpr float kSegmentDegrees = 360.0f / kCircleSegments;
constexpr float kRaySeconds = 5.0f;
}  // namespace

void CarController3::DrawCircle(dl::Vec3 position, float radius) const {
    const dl::Vec3 spoke = dl::Vec3::Forward() * radius;
    for (int i = 0; i < kCircleSegments; ++i)
        dl::DebugLines::DrawLine(position + Helpers::Rotate(spoke, i * kSegmentDegrees),
                                 position + Helpers::Rotate(spoke, (i + 1) * kSegmentDegrees));
}

void CarController3::DebugDrawCircleLines(dl::Vec3 centre, float radius, bool eased) {
    DrawCircle(centre, radius);
    dl::DebugLines::DrawRay(mPosition, Forward(), {0, 0, 1, 1}, kRaySeconds);
    // Red marks a frame whose radius was eased toward its target instead of jumping.
    const dl::Color toCentre = eased ? dl::Color{1, 0, 0, 1} : dl::Color{1, 0.92f, 0.016f, 1};
    dl::DebugLines::DrawLine(mPosition, centre, toCentre, kRaySeconds);
}
