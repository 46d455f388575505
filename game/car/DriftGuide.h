// The drift guide: while a side is held in play, a faint band on the ground along the
// circle the current car is drifting on (its own drift centre, at the car's distance
// from it), ahead of the car, fading in on the press and out after the release. On by
// the player's setting (LocalDataManager::DriftGuideOn, read at each change of game
// state). Sits on a scene object of the game scene; the car step never reads it, so
// the driving is the same with or without it. Rebuilds one fixed-size mesh a frame.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "game/core/GameState.h"

namespace dl {
class Material;
class MeshRenderer;
class MeshFilter;
}  // namespace dl

class DriftGuide : public dl::Component {
public:
    std::shared_ptr<dl::Material> guideMaterial;
    float opacity = 0.35f;      // at full strength, next to the car
    float fadeIn = 0.12f;       // seconds
    float fadeOut = 0.45f;      // seconds
    float arcDegrees = 200.0f;  // how far round the circle the band reaches ...
    float arcLength = 45.0f;    // ... but no longer than this, in world units
    float width = 0.5f;
    float height = 0.04f;       // above the ground, under the skid marks' shadowless layer

    void Start() override;
    void AfterFrameStep() override;

    // Strength now, 0 to 1 (0: nothing drawn).
    float Strength() const { return strength_; }
    // The circle the band follows (centre, radius, side: +1 left, -1 right), if any.
    bool Circle(dl::Vec3& centre, float& radius, float& side) const;

    static void Register();

private:
    void Rebuild();

    static constexpr int kSegments = 48;
    std::shared_ptr<dl::Mesh> mesh_;
    dl::Ref<dl::MeshRenderer> renderer_;
    std::vector<dl::Vec3> vertices_;
    std::vector<dl::Rgba32> colors_;
    std::vector<dl::Vec3> normals_;
    std::vector<dl::Vec2> uvs_;
    bool enabledBySetting_ = true;
    GameState seenState_ = GameState::MainMenu;
    bool stateSeen_ = false;
    float strength_ = 0;
    // The circle last drifted on and where the car was on it.
    bool haveCircle_ = false;
    dl::Vec3 centre_, car_;
    float radius_ = 0, side_ = 1;
};
