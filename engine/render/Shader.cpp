/*
 * Holds the fixed table of built-in shaders and answers lookups by a linear search over it. The
 * table is built once and never changes, so the pointers handed out stay valid until the program's
 * static objects are destroyed and can be compared for identity.
 */
#include "engine/render/Shader.h"

#include <array>

#include "engine/core/Log.h"

namespace dl {
namespace {
// "Error" must stay last, since Fallback returns the final entry. The two flags are specular and
// doubleSided, in that order.
const std::array<Shader, 8>& BuiltIns() {
    static const std::array<Shader, 8> shaders{
        Shader("Specular", ShadingModel::Lit, BlendMode::Opaque, true, false),
        Shader("Diffuse", ShadingModel::Lit, BlendMode::Opaque, false, false),
        Shader("Unlit", ShadingModel::Unlit, BlendMode::Opaque, false, false),
        Shader("Transparent", ShadingModel::Unlit, BlendMode::Alpha, false, true),
        Shader("VertexAlpha", ShadingModel::Unlit, BlendMode::Alpha, false, true),
        Shader("Particle", ShadingModel::Particle, BlendMode::Alpha, false, true),
        Shader("ParticleAdditive", ShadingModel::Particle, BlendMode::Additive, false, true),
        Shader("Error", ShadingModel::Unlit, BlendMode::Opaque, false, true),
    };
    return shaders;
}
}  // namespace

// The match is exact and case-sensitive, and it finds "Error" too, though the message in Find does
// not list it.
const Shader* Shader::FindQuiet(std::string_view name) {
    for (const Shader& s : BuiltIns())
        if (s.Name() == name) return &s;
    return nullptr;
}

const Shader* Shader::Find(std::string_view name) {
    const Shader* s = FindQuiet(name);
    if (!s) Log::Error("Shader '" + std::string(name) + "' does not exist; built-in shaders: Specular, Diffuse, "
                       "Unlit, Transparent, VertexAlpha, Particle, ParticleAdditive");
    return s;
}

const Shader& Shader::Fallback() { return BuiltIns().back(); }

std::vector<std::string> Shader::Names() {
    std::vector<std::string> names;
    for (const Shader& s : BuiltIns()) names.push_back(s.Name());
    return names;
}

Color Shader::DefaultColor(std::string_view property) const {
    // Compared by address, so only the table's own entry is magenta; a copy of it would report
    // white.
    if (property == "_Color") return this == &Fallback() ? Color{1, 0, 1, 1} : Color{1, 1, 1, 1};
    if (property == "SpecColor") return {0.5f, 0.5f, 0.5f, 1};
    return {0, 0, 0, 0};
}

// A property unknown here gives 0 without an error, just as DefaultColor gives transparent black.
float Shader::DefaultFloat(std::string_view property) const {
    if (property == "_Shininess") return 0.078125f;
    return 0;
}

}  // namespace dl
