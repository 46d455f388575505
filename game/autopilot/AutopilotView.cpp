/*
 * Reduces tagged scene objects to flat ground data that a planner can test points against. Look
 * empties and refills the four lists, so nothing carries over between calls. AddBoxes lays each
 * box collider flat as a turned rectangle, and Distance measures from a ground point to one,
 * ignoring height.
 */
#include "game/autopilot/AutopilotView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/level/AnimateCoin.h"
#include "game/level/BreakingCrate.h"

// Works in the box's own axes, where u and v are how far the point lies beyond each side;
// negatives clamp to 0, so a point inside gives 0. With hx 2 and hz 1, a point 5 along and 5
// across gives u 3, v 4 and distance 5.
float GroundBox::Distance(float px, float pz) const {
    const float dx = px - x, dz = pz - z;
    const float u = std::fabs(dx * ax + dz * az) - hx;
    const float v = std::fabs(-dx * az + dz * ax) - hz;
    return std::hypot(std::max(u, 0.0f), std::max(v, 0.0f));
}

namespace {

void AddBoxes(dl::SceneObject& object, std::vector<GroundBox>& out) {
    std::vector<dl::BoxCollider*> boxes;
    object.GetComponentsInChildren(boxes, false);
    for (dl::BoxCollider* b : boxes) {
        dl::Transform& t = b->GetTransform();
        const dl::Vec3 half = b->Size() * 0.5f;
        const dl::Vec3 centre = t.TransformPoint(b->Center());
        // The box's own x and z axes, scaled, laid flat on the ground.
        const dl::Vec3 ex = t.TransformPoint(b->Center() + dl::Vec3{half.x, 0, 0}) - centre;
        const dl::Vec3 ez = t.TransformPoint(b->Center() + dl::Vec3{0, 0, half.z}) - centre;
        const float lx = std::hypot(ex.x, ex.z), lz = std::hypot(ez.x, ez.z);
        if (lx < 1e-6f && lz < 1e-6f) continue;
        GroundBox g{centre.x, centre.z, 1, 0, lx, lz};
        if (lx >= 1e-6f) {
            g.ax = ex.x / lx;
            g.az = ex.z / lx;
        } else {
            // The x axis stands upright here, so the axis is ez turned a quarter; the across
            // direction in Distance then matches ez.
            g.ax = ez.z / lz;
            g.az = -ez.x / lz;
        }
        out.push_back(g);
    }
}

}  // namespace

void AutopilotView::Look(dl::World& world) {
    pickups.clear();
    deadly.clear();
    cones.clear();
    barrels.clear();
    std::vector<dl::SceneObject*> found;
    world.FindAllWithTag("coin", found);
    for (dl::SceneObject* o : found) {
        const AnimateCoin* coin = o->GetComponent<AnimateCoin>();
        const BreakingCrate* crate = o->GetComponent<BreakingCrate>();
        // A tagged object with neither component still counts as a pickup.
        if ((coin && coin->amIcollected) || (crate && crate->amIcollected)) continue;
        pickups.push_back(o->transform.Position());
    }
    found.clear();
    world.FindAllWithTag("deadly", found);
    for (dl::SceneObject* o : found) AddBoxes(*o, deadly);
    found.clear();
    world.FindAllWithTag("cone", found);
    for (dl::SceneObject* o : found) cones.push_back(o->transform.Position());
    found.clear();
    world.FindAllWithTag("explodingbarrel", found);
    for (dl::SceneObject* o : found) barrels.push_back(o->transform.Position());
}
