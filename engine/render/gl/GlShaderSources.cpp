/*
 * Supplies the GLSL text for the renderer's programs as vertex and fragment pairs, joined by
 * matching out and in names. Mesh, depth, particle and line positions go through uViewProj, while
 * screen quads are scaled from pixels to clip space: on an 800 pixel wide screen, x = 600 lands at
 * 0.5. Each text begins with its #version line, which GLSL wants ahead of any other statement, so
 * a variant's defines belong just after it. Both stages of a mesh variant need the same defines,
 * since the shadow coordinates pass from one to the other.
 */
#include "engine/render/gl/GlShaderSources.h"

namespace dl::glsl {

// The mesh programs come in variants chosen per batch, each a set of these
// defines: LIT (lighting; without it the base colour as it is), SPECULAR,
// SHADOWED (reads the shadow map), TEXTURED (a material texture; without one the
// colour alone, as a white texture would give), WORLD_UV (textured by world position). A
// software rasteriser runs every branch of a shader for every fragment, so work
// a material does not need is left out of its program rather than skipped.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec3 iNormal0;
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;
layout(location = 11) in vec4 iColor;
layout(location = 12) in vec4 iSpecular;
layout(location = 13) in vec4 iFlags;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vSpecular;
flat out float vTile;
out vec3 vShadowCoord;
// The depth pre-pass must find exactly the depths this pass draws at.
invariant gl_Position;
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vUv = aUv;
    vColor = aColor * iColor;
    vSpecular = iSpecular;
    vTile = iFlags.w;
#ifdef SHADOWED
    // The light's projection is orthographic (w stays 1), so the map coordinates
    // are linear in the position and interpolate as they are.
    vShadowCoord = (uLightViewProj * world).xyz * 0.5 + 0.5;
#else
    vShadowCoord = vec3(0.0);
#endif
    gl_Position = uViewProj * world;
}
)";

// The colour is base times ambient plus sunlight, with the highlight added on top. Shadow() runs
// only for faces turned to the light, so uToLight must have unit length for ndl to be a true
// cosine. A vertex stage built without SHADOWED sends zero coordinates, which Shadow() reads as
// outside the map and lit. With a shadow distance of 100, shadows begin to fade at 85 and are gone
// at 100. WORLD_UV divides by vTile, which must not be zero: at tile 2, position 5 samples at 0.5.
// Shininess 0.5 gives exponent 64, and the 0.01 floor keeps it above zero.
const char* const kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
flat in vec4 vSpecular;
flat in float vTile;
in vec3 vShadowCoord;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform float uShadowTexel;
uniform float uShadowDistance;
out vec4 fragColor;

#ifdef SHADOWED
float Shadow() {
    vec3 p = vShadowCoord;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float d = distance(vWorld, uCameraPos);
    if (d >= uShadowDistance) return 1.0;
    // Four taps of the hardware 2x2 comparison, each bilinear over its own 2x2
    // texels, set 2.5 texels apart: together a ramp about four texels wide, so an
    // edge fades over a couple of pixels instead of stepping. Nine taps looked no
    // softer at this view's scale and cost llvmpipe a quarter of its frame.
    // The taps read the map beside the point, where a surface sloped to the light
    // lies a little nearer it: a small depth allowance keeps lit ground from
    // speckling with its own shadow.
    float z = p.z - 0.0004;
#if SHADOW_TAPS == 1
    // One comparison where each costs a software rasteriser dear: an edge one
    // texel wide.
    float lit = texture(uShadowMap, vec3(p.xy, z));
#else
    float s = 1.25 * uShadowTexel;
    float lit = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-s, -s), z)) +
                        texture(uShadowMap, vec3(p.xy + vec2(s, -s), z)) +
                        texture(uShadowMap, vec3(p.xy + vec2(-s, s), z)) +
                        texture(uShadowMap, vec3(p.xy + vec2(s, s), z)));
#endif
    // Fade out towards the shadow distance instead of a hard edge.
    return mix(lit, 1.0, smoothstep(uShadowDistance * 0.85, uShadowDistance, d));
}
#endif

// Light from the sky above and bounced off the ground below: faces turned up
// get the sky's colour, faces turned down the ground's, walls a mix.
vec3 Ambient(vec3 n) {
    return mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5);
}

// A material with a world tile size (units) is textured by its world position
// on the plane the face turns to, so stripes run on at the same scale over walls
// of any length; fract() repeats the texture without its wrap mode.
vec2 SurfaceUv(vec3 n) {
#ifdef WORLD_UV
    vec3 a = abs(n);
    vec2 uv = a.y >= a.x && a.y >= a.z ? vWorld.xz : (a.x >= a.z ? vWorld.zy : vWorld.xy);
    return fract(uv / vTile);
#else
    return vUv;
#endif
}

void main() {
    float len = length(vNormal);
    vec3 n = len < 1e-6 ? vec3(0.0, 1.0, 0.0) : vNormal / len;
#ifdef TEXTURED
    vec4 base = vColor * texture(uTexture, SurfaceUv(n));
#else
    vec4 base = vColor;
#endif
#ifndef LIT
    fragColor = base;
#else
    if (len < 1e-6) {
        fragColor = vec4(base.rgb * uAmbient, base.a);
        return;
    }
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, uToLight), 0.0);
#ifdef SHADOWED
    float shadow = ndl > 0.0 ? Shadow() : 1.0;
#else
    float shadow = 1.0;
#endif
    vec3 c = base.rgb * (Ambient(n) + uLightColor * ndl * shadow);
#ifdef SPECULAR
    float spec = 0.0;
    if (ndl > 0.0) {
        vec3 h = normalize(uToLight + normalize(uCameraPos - vWorld));
        spec = pow(max(dot(n, h), 0.0), max(vSpecular.a, 0.01) * 128.0);
    }
    c += vSpecular.rgb * uLightColor * spec * shadow;
#endif
    fragColor = vec4(c, base.a);
#endif
}
)";

// Position is computed by the same two multiplications, in the same order, as in kMeshVertex, and
// both declare gl_Position invariant. Folding the matrices together in one of them would round
// differently and the depths would stop matching, so change both alike. The instance matrix keeps
// locations 4 to 7, which lets the same instance layout feed either program.
const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uViewProj;
invariant gl_Position;
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    gl_Position = uViewProj * world;
}
)";

// Nothing is output because the rasteriser writes depth by itself from the interpolated position.
// There is no texture lookup or discard either, so a material's transparent texels still fill
// depth as if they were solid.
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// Each corner is moved from the particle's centre along uRight and uUp, which are shared by the
// whole draw, so all its quads face the same way. The size is the full edge: with unit axes, size
// 2 and corner 0.5 reach one unit from the centre. Adding 0.5 turns the corner range into uvs from
// 0 to 1.
const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec3 p = iPositionSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iPositionSize.w;
    vUv = aCorner + 0.5;
    vColor = iColor;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// For the puff, r falls from 1 at the centre to 0 at the middle of each edge, and the clamp holds
// it at 0 in the corners, where the raw value is about -0.41. The cubic then smooths the fall: a
// quarter of the quad's width from the centre, r is 0.5 and so is the alpha. Fragments under
// 0.004, roughly one step of an 8-bit alpha, are dropped and so write no depth.
const char* const kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uHasTexture;
out vec4 fragColor;
void main() {
    vec4 t;
    if (uHasTexture == 1) {
        t = texture(uTexture, vUv);
    } else {
        // No texture: a soft round puff.
        float r = clamp(1.0 - length(vUv - 0.5) * 2.0, 0.0, 1.0);
        t = vec4(1.0, 1.0, 1.0, r * r * (3.0 - 2.0 * r));
    }
    fragColor = vColor * t;
    if (fragColor.a < 0.004) discard;
}
)";

// Line ends are already in world space, so there is no model matrix. Ends of different colours
// blend along the line.
const char* const kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The interpolated colour goes out as it is, alpha included, with no lighting or texture.
const char* const kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Screen quads: corners already turned on the CPU; aBox is the corner in the box's
// own frame (-1..1) and aFill the radial fill (share of a turn, start degrees,
// 1 for clockwise), cut per pixel as InRadialFill does.
const char* const kScreenVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aBox;
layout(location = 4) in vec3 aFill;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
out vec2 vBox;
flat out vec3 vFill;
void main() {
    vUv = aUv;
    vColor = aColor;
    vBox = aBox;
    vFill = aFill;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Built in variants as the mesh programs are: TEXTURED (else the colour alone, as
// the white texture would give) and RADIAL (runs of quads with a radial fill).
const char* const kScreenFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vBox;
flat in vec3 vFill;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
#ifdef RADIAL
    if (vFill.x < 1.0) {
        if (vFill.x <= 0.0) discard;
        float phi = degrees(atan(vBox.y, vBox.x));
        float swept = vFill.z > 0.5 ? vFill.y - phi : phi - vFill.y;
        swept = mod(swept, 360.0);
        if (swept > vFill.x * 360.0) discard;
    }
#endif
#ifdef TEXTURED
    fragColor = vColor * texture(uTexture, vUv);
#else
    fragColor = vColor;
#endif
}
)";

}  // namespace dl::glsl
