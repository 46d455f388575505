// The built-in shaders, looked up by name: "Specular", "Diffuse", "Unlit",
// "Transparent", "VertexAlpha", "Particle", "ParticleAdditive", and "Error" (flat
// magenta, what a material without a valid shader draws with). A shader here
// describes lighting, blending and defaults; the GL renderer maps it to programs.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace dl {

enum class ShadingModel { Lit, Unlit, Particle };
enum class BlendMode { Opaque, Alpha, Additive };

class Shader {
public:
    // The shader of that name (exact match); null, with an error logged, when
    // there is none.
    static const Shader* Find(std::string_view name);
    // Like Find but quiet: for code that only asks whether a name exists.
    static const Shader* FindQuiet(std::string_view name);
    static const Shader& Fallback();
    static std::vector<std::string> Names();

    const std::string& Name() const { return name_; }
    ShadingModel Model() const { return model_; }
    BlendMode Blend() const { return blend_; }
    bool Specular() const { return specular_; }
    bool DepthWrite() const { return blend_ == BlendMode::Opaque; }
    bool CastsShadows() const { return model_ == ShadingModel::Lit && blend_ == BlendMode::Opaque; }
    // Opaque geometry first, then blended geometry back to front.
    bool Transparent() const { return blend_ != BlendMode::Opaque; }
    // Two-sided: flat decals and particles are seen from both sides.
    bool DoubleSided() const { return doubleSided_; }

    // Defaults a material reports for a property it was never given.
    Color DefaultColor(std::string_view property) const;
    float DefaultFloat(std::string_view property) const;

    Shader(std::string name, ShadingModel model, BlendMode blend, bool specular, bool doubleSided)
        : name_(std::move(name)), model_(model), blend_(blend), specular_(specular), doubleSided_(doubleSided) {}

private:
    std::string name_;
    ShadingModel model_;
    BlendMode blend_;
    bool specular_;
    bool doubleSided_;
};

}  // namespace dl
