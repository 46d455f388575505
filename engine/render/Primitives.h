// Procedural meshes for content that is built, not modelled: box, cylinder, wedge,
// plane and sphere, centred on the origin, clockwise front faces, unit normals.
// Templates name them through PrimitiveSpec; identical specs share one mesh, which
// callers must treat as read-only (copy it to change it).
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace dl {

enum class PrimitiveKind { Box, Cylinder, Wedge, Plane, Sphere };

struct PrimitiveSpec {
    PrimitiveKind kind = PrimitiveKind::Box;
    // Box, wedge: full size on each axis. Plane: x and z (y unused).
    Vec3 size{1, 1, 1};
    // Cylinder and sphere.
    float radius = 0.5f;
    float height = 1.0f;  // cylinder, along y
    int segments = 24;    // around the y axis
    int rings = 12;       // sphere, pole to pole
    int subdivisions = 1; // plane cells per side
};

// "box", "cylinder", "wedge", "plane", "sphere" (any case); false for other names.
bool ParsePrimitiveKind(std::string_view name, PrimitiveKind& out);
const char* PrimitiveKindName(PrimitiveKind kind);

class Primitives {
public:
    // A new mesh; null with `error` set when a size is not a positive finite number
    // or a count is out of range (segments 3..256, rings 2..128, subdivisions 1..256).
    static std::shared_ptr<Mesh> Build(const PrimitiveSpec& spec, std::string& error);
    // The shared mesh for this description, built on first use and kept while anyone holds it.
    static std::shared_ptr<Mesh> Shared(const PrimitiveSpec& spec, std::string& error);

    static std::shared_ptr<Mesh> Box(Vec3 size);
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 24);
    // A ramp: flat bottom, full height at +z, falling to nothing at -z.
    static std::shared_ptr<Mesh> Wedge(Vec3 size);
    static std::shared_ptr<Mesh> Plane(float sizeX, float sizeZ, int subdivisions = 1);
    static std::shared_ptr<Mesh> Sphere(float radius, int segments = 24, int rings = 12);
};

}  // namespace dl
