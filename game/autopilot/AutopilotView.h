// What the autopilot sees of the stage being played: the pickups still to take (coins
// not yet collected, crates not yet broken) and the things to keep away from (deadly
// boxes as turned rectangles on the ground, cones, barrels). Read from the active
// scene objects by their tags; positions are re-read on every look, so moving
// forklifts are seen where they are.
#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace dl {
class World;
}

struct GroundBox {
    float x, z;        // centre
    float ax, az;      // unit axis of the first half-extent
    float hx, hz;      // half-extents along (ax, az) and across it
    float Distance(float px, float pz) const;
};

struct AutopilotView {
    std::vector<dl::Vec3> pickups;
    std::vector<GroundBox> deadly;
    std::vector<dl::Vec3> cones;
    std::vector<dl::Vec3> barrels;

    void Look(dl::World& world);
};
