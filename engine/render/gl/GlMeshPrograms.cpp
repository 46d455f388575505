/*
 * Turns shading choices into a bit mask and keeps one program per mask. VariantOf and
 * LitAtVertices produce masks, BuildVariant compiles one with matching defines, and Use makes it
 * current, compiling it if needed. Build must succeed before the first Use, since the fullest
 * variant stands in for those that fail.
 */
#include "engine/render/gl/GlMeshPrograms.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/render/gl/GlShaderSources.h"

namespace dl {

// Dependent bits are dropped with the bit they rest on. Lit, shadowed and textured gives 1 + 4 + 8
// = 13; without the light only 8 remains, whatever the shadow argument says.
unsigned GlMeshPrograms::VariantOf(bool lit, bool specular, bool shadowed, bool textured, bool worldUv) {
    unsigned v = textured ? kTextured | (worldUv ? kWorldUv : 0) : 0;
    if (lit) v |= kLit | (specular ? kSpecular : 0) | (shadowed ? kShadowed : 0);
    return v;
}

unsigned GlMeshPrograms::LitAtVertices(unsigned v) {
    return (v & kLit) && !(v & kSpecular) ? v | kVertexLit : v;
}

bool GlMeshPrograms::Valid(unsigned v) {
    return v < kVariants && ((v & kLit) || !(v & (kSpecular | kShadowed | kVertexLit))) &&
           ((v & kTextured) || !(v & kWorldUv)) && !((v & kVertexLit) && (v & kSpecular));
}

bool GlMeshPrograms::BuildVariant(unsigned v, std::string& error) {
    std::string defines, name = "mesh";
    auto add = [&](unsigned bit, const char* define) {
        if (!(v & bit)) return;
        defines += std::string("#define ") + define + "\n";
        name += std::string(" ") + define;
    };
    add(kLit, "LIT");
    add(kSpecular, "SPECULAR");
    add(kShadowed, "SHADOWED");
    add(kTextured, "TEXTURED");
    add(kWorldUv, "WORLD_UV");
    if (v & kVertexLit) name += " lit at the vertices";
    if (v & kShadowed) defines += "#define SHADOW_TAPS " + std::to_string(shadowTaps_) + "\n";
    GlProgram& p = programs_[v];
    const bool atVertices = v & kVertexLit;
    if (!p.Build(name, atVertices ? glsl::kVertexLitVertex : glsl::kMeshVertex,
                 atVertices ? glsl::kVertexLitFragment : glsl::kMeshFragment, error, defines))
        return false;
    // Texture units are fixed: 0 the material's texture, 1 the shadow map.
    p.Use();
    p.Set("uTexture", 0);
    p.Set("uShadowMap", 1);
    // A newly linked program has lost its uniform values, so forgetting the view makes the next
    // Use ask for them again.
    uniformsFor_[v] = 0;
    built_[v] = true;
    return true;
}

namespace {
bool ValidTaps(int taps, std::string& error) {
    if (taps == 1 || taps == 4) return true;
    error = "a shadow lookup takes 1 or 4 comparisons, not " + std::to_string(taps);
    return false;
}
}  // namespace

bool GlMeshPrograms::Build(std::string& error, int shadowTaps) {
    if (!ValidTaps(shadowTaps, error)) return false;
    shadowTaps_ = shadowTaps;
    const bool ok = BuildVariant(kFullest, error);
    glUseProgram(0);
    return ok;
}

bool GlMeshPrograms::SetShadowTaps(int taps, std::string& error) {
    if (!ValidTaps(taps, error)) return false;
    if (taps == shadowTaps_) return true;
    const int old = shadowTaps_;
    // BuildVariant reads the count from this member, so it has to change before the build and be
    // put back on failure.
    shadowTaps_ = taps;
    // The fullest is the one every failure falls back on: it must build.
    if (!BuildVariant(kFullest, error)) {
        shadowTaps_ = old;
        return false;
    }
    for (unsigned v = 0; v < kVariants; ++v) {
        // The other shadowed variants are rebuilt at their next Use. Clearing failed_ as well
        // gives each another try with the new count.
        if (v != kFullest && (v & kShadowed)) built_[v] = failed_[v] = false;
    }
    glUseProgram(0);
    return true;
}

bool GlMeshPrograms::Use(unsigned& variant, std::uint64_t view) {
    if (!built_[variant]) {
        std::string error;
        if (failed_[variant] || !Valid(variant) || !BuildVariant(variant, error)) {
            // Remembering the failure avoids a compile attempt for every batch. The caller's
            // variant is rewritten too, so it then names the program really in use.
            if (!failed_[variant] && variant < kVariants) {
                failed_[variant] = true;
                Log::Error("the mesh shader variant " + std::to_string(variant) + " cannot be built (" + error +
                           "); its meshes are drawn with the fullest one");
            }
            variant = kFullest;
        }
    }
    programs_[variant].Use();
    if (uniformsFor_[variant] == view) return false;
    uniformsFor_[variant] = view;
    return true;
}

}  // namespace dl
