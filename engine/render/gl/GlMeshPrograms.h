// The mesh programs, one per shading variant: lit or not, specular, reading the
// shadow map, textured (by the mesh's uvs or by world position). The renderer sorts its batches by
// variant and sets each program's view uniforms the first time it is used for a
// view. The fullest variant is built when the renderer starts, so a driver that
// refuses the shader is found there; the others, subsets of it, are built the first
// time a batch needs them (a scene uses a few of the twenty-three, and each built program
// costs a software rasteriser memory and start-up time).
#pragma once
#include <cstdint>
#include <string>

#include "engine/render/gl/GlProgram.h"

namespace dl {

class GlMeshPrograms {
public:
    static constexpr unsigned kLit = 1, kSpecular = 2, kShadowed = 4, kTextured = 8, kWorldUv = 16;
    // Lit at the vertices (glsl::kVertexLitVertex): only with kLit, never with kSpecular.
    static constexpr unsigned kVertexLit = 32;
    static constexpr unsigned kVariants = 64;

    // The variant for a material: without lighting, specular and shadows mean
    // nothing, and without a texture neither do its coordinates.
    static unsigned VariantOf(bool lit, bool specular, bool shadowed, bool textured, bool worldUv);
    // The same variant lit at the vertices where it can be (lit, not specular).
    static unsigned LitAtVertices(unsigned variant);
    static bool Valid(unsigned variant);

    // Builds the fullest variant, its shadow lookups taking `shadowTaps` comparisons.
    bool Build(std::string& error, int shadowTaps = 4);
    // How many 2x2 comparisons a shadow lookup takes: 4 (the default) soften an
    // edge over a few pixels; 1 costs a quarter of that where fragments are shaded
    // on the CPU, its edge one texel wide. Programs built so far are built again;
    // false with the reason (and the old count kept) when that fails.
    bool SetShadowTaps(int taps, std::string& error);
    int ShadowTaps() const { return shadowTaps_; }
    GlProgram& Program(unsigned variant) { return programs_[variant]; }
    // Makes the variant's program current, building it on its first use (a variant
    // that fails to build logs its error once and draws with the fullest one). True
    // when its view uniforms still have to be set for the view numbered `view` (each
    // view a new number).
    bool Use(unsigned& variant, std::uint64_t view);

private:
    static constexpr unsigned kFullest = kLit | kSpecular | kShadowed | kTextured | kWorldUv;
    bool BuildVariant(unsigned variant, std::string& error);

    GlProgram programs_[kVariants];
    bool built_[kVariants] = {};
    bool failed_[kVariants] = {};
    std::uint64_t uniformsFor_[kVariants] = {};
    int shadowTaps_ = 4;
};

}  // namespace dl
