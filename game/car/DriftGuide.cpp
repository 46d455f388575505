/*
 * Draws a fading strip along the circle the car is drifting on, ahead of the car. Start builds a
 * mesh of fixed size once. AfterFrameStep then copies the circle from the current car, moves
 * strength_ toward 1 or 0, and calls Rebuild while anything is visible. The copied circle outlives
 * the drift, so the strip can fade out where it was last seen.
 */
#include "game/car/DriftGuide.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFields.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/car/CarController3.h"
#include "game/car/Helpers.h"
#include "game/core/GameData.h"
#include "game/save/LocalDataManager.h"

// Reuses a mesh filter and renderer already on the object and adds whichever is absent. The
// renderer stays off until AfterFrameStep finds some strength to show.
void DriftGuide::Start() {
    dl::SceneObject& object = Object();
    dl::MeshFilter* filter = object.GetComponent<dl::MeshFilter>();
    if (!filter) filter = object.AddComponent<dl::MeshFilter>();
    dl::MeshRenderer* renderer = object.GetComponent<dl::MeshRenderer>();
    if (!renderer) renderer = object.AddComponent<dl::MeshRenderer>();
    renderer->castShadows = false;
    renderer->receiveShadows = false;
    if (guideMaterial) renderer->SetSharedMaterial(guideMaterial);
    renderer->SetEnabled(false);
    renderer_ = renderer;
    mesh_ = std::make_shared<dl::Mesh>("DriftGuide");
    mesh_->MarkDynamic();
    // A strip of quads along the arc: two vertices (inner, outer) a step.
    const int n = (kSegments + 1) * 2;
    vertices_.assign(n, {});
    // Alpha starts at 0, so the strip is invisible until Rebuild writes real colours.
    colors_.assign(n, {255, 255, 255, 0});
    normals_.assign(n, dl::Vec3::Up());
    uvs_.assign(n, {});
    std::vector<int> triangles;
    for (int i = 0; i < kSegments; ++i) {
        // Even vertices are inner and odd ones outer. Quad 1 has a = 2 and uses triangles (2, 4,
        // 3) and (3, 4, 5), sharing vertices 2 and 3 with quad 0. Rebuild relies on this layout.
        const int a = 2 * i;
        triangles.insert(triangles.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    mesh_->SetVertices(vertices_);
    mesh_->SetNormals(normals_);
    mesh_->SetColors(colors_);
    mesh_->SetUvs(uvs_);
    mesh_->SetTriangles(std::span<const int>(triangles));
    filter->SetMesh(mesh_);
}

// Hands out the last circle seen, which may belong to a drift that has ended. On false the
// arguments are left untouched.
bool DriftGuide::Circle(dl::Vec3& centre, float& radius, float& side) const {
    if (!haveCircle_) return false;
    centre = centre_;
    radius = radius_;
    side = side_;
    return true;
}

void DriftGuide::AfterFrameStep() {
    const GameData* game = GameData::data;
    if (!game) return;
    // The setting is read when the game changes state (a new stage, a menu), not each frame.
    if (!stateSeen_ || game->gameState != seenState_) {
        stateSeen_ = true;
        seenState_ = game->gameState;
        enabledBySetting_ = LocalDataManager::Instance().DriftGuideOn();
    }
    const CarController3* car = game->currentCar ? game->currentCar->GetComponent<CarController3>() : nullptr;
    const bool held = game->IsTurningLeft() || game->IsTurningRight();
    bool showing = false;
    if (car && enabledBySetting_ && held && game->gameState == GameState::Playing && game->carHealth > 0 &&
        car->driftCircleCenter) {
        // The car sits on its circle after each step: its distance is the radius.
        const dl::Vec3 c = *car->driftCircleCenter, p = car->Position();
        // Measured on the ground plane; a height difference between car and centre does not count.
        const float r = std::hypot(p.x - c.x, p.z - c.z);
        // Keeps radius_ above zero, which Rebuild needs to divide by it.
        if (r > 1e-3f) {
            centre_ = c;
            car_ = p;
            radius_ = r;
            // An angle of exactly 0 counts as the positive side.
            side_ = car->angle >= 0 ? 1.0f : -1.0f;
            haveCircle_ = true;
            showing = true;
        }
    }
    // Without a car the circle is dropped and the strip vanishes at once, while the end of a drift
    // only starts the fade.
    if (!car) haveCircle_ = false;
    const float dt = GetWorld().DeltaTime();
    // The fade times are in seconds: a fadeIn of 0.2 with frames of 0.05 s adds 0.25 a frame, full
    // after four. The lower bound prevents a division by zero.
    if (showing)
        strength_ = std::min(1.0f, strength_ + dt / std::max(1e-3f, fadeIn));
    else
        strength_ = std::max(0.0f, strength_ - dt / std::max(1e-3f, fadeOut));
    if (!haveCircle_) strength_ = 0;
    dl::MeshRenderer* renderer = renderer_.Get();
    if (!renderer) return;
    renderer->SetEnabled(strength_ > 0);
    if (strength_ > 0) Rebuild();
}

// Call only with haveCircle_ set; AfterFrameStep ensures this by zeroing strength_ when there is
// no circle.
void DriftGuide::Rebuild() {
    // From the car's spot on the circle onward in its direction of travel (round the
    // centre to the drift side), fading along the way.
    const dl::Vec3 spoke0{car_.x - centre_.x, 0, car_.z - centre_.z};
    // Arc length over radius is the angle in radians. Length 10 on radius 5 gives 2 radians, about
    // 115 degrees, unless arcDegrees is smaller; on tight circles that cap stops the strip from
    // wrapping too far round.
    const float sweep = std::min(arcDegrees, arcLength / radius_ * dl::kRad2Deg);
    // Half the width is at most half the radius, so the inner edge cannot reach the centre: width
    // 3 on radius 2 gives 1.
    const float half = 0.5f * std::min(width, radius_);
    for (int i = 0; i <= kSegments; ++i) {
        const float t = static_cast<float>(i) / kSegments;
        const dl::Vec3 spoke = Helpers::Rotate(spoke0, side_ * sweep * t);
        const float length = std::max(1e-4f, std::hypot(spoke.x, spoke.z));
        const dl::Vec3 out{spoke.x / length, 0, spoke.z / length};
        const dl::Vec3 on{centre_.x + spoke.x, centre_.y + height, centre_.z + spoke.z};
        vertices_[2 * i] = on - out * half;
        vertices_[2 * i + 1] = on + out * half;
        uvs_[2 * i] = {0, t};
        uvs_[2 * i + 1] = {1, t};
        // Faint near the car's nose, strongest a little ahead, gone at the end.
        const float along = std::min(1.0f, t * 6.0f) * (1.0f - t);
        // The product along peaks at t = 1/6 with 5/6, and the factor 1.2 brings that to 1, so
        // opacity is the peak alpha at full strength. Halfway along, 0.5 * 1.2 leaves 60 percent
        // of it. The clamp keeps an opacity above 1 within the byte.
        const auto a = static_cast<std::uint8_t>(std::clamp(255.0f * opacity * strength_ * along * 1.2f, 0.0f, 255.0f));
        colors_[2 * i] = colors_[2 * i + 1] = {255, 255, 255, a};
    }
    // No new normals are passed: the strip lies flat, so the upward ones from Start still fit.
    mesh_->UpdateVertices(0, vertices_, {}, {}, colors_, uvs_);
}

// Binds only the look and timing; the circle, strength and mesh are worked out at run time.
void DriftGuide::Register() {
    dl::ComponentRegistry::Register<DriftGuide>("DriftGuide")
        .Field("guideMaterial", &DriftGuide::guideMaterial)
        .Field("opacity", &DriftGuide::opacity)
        .Field("fadeIn", &DriftGuide::fadeIn)
        .Field("fadeOut", &DriftGuide::fadeOut)
        .Field("arcDegrees", &DriftGuide::arcDegrees)
        .Field("arcLength", &DriftGuide::arcLength)
        .Field("width", &DriftGuide::width)
        .Field("height", &DriftGuide::height);
}
