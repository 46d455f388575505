#include "engine/render/gl/GlShaderSources.h"

namespace dl::glsl {

// The lit mesh programs with the light worked out at the vertices, for one-sided,
// non-specular materials where each fragment is shaded on the CPU. On a flat face
// every vertex has the face's normal, so its light is the very one the per-pixel
// program finds; on a curved one it is the vertices' light blended across each
// triangle. What is left per fragment is the texture read, one shadow comparison
// (or four, as the per-pixel programs take) and a multiply-add: fewer values to interpolate and no normalising, no ambient
// mix, no distance. The shadow fades out by the view depth rather than the distance
// from the camera (the shadow map is fitted to the view up to that depth, so no
// bounds are tested). Same defines as the per-pixel programs, LIT always.
const char* const kVertexLitVertex = R"(#version 330 core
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
layout(location = 13) in vec4 iFlags;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
out vec4 vAmbientLit;  // the colour under the ambient light, and its alpha
out vec3 vDirectLit;   // what the light adds where nothing shadows it
#ifdef SHADOWED
out vec4 vShadow;      // map coordinates, and the view depth
#endif
#ifdef TEXTURED
out vec2 vUv;          // for WORLD_UV in tiles, repeated per fragment
#endif
invariant gl_Position;
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vec3 n = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vec4 color = aColor * iColor;
    float len = length(n);
    vec3 ambient = uAmbient;
    float ndl = 0.0;
    if (len >= 1e-6) {
        n /= len;
        ambient = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5);
        ndl = max(dot(n, uToLight), 0.0);
    }
    vAmbientLit = vec4(color.rgb * ambient, color.a);
    vDirectLit = color.rgb * uLightColor * ndl;
#ifdef SHADOWED
    vShadow = vec4((uLightViewProj * world).xyz * 0.5 + 0.5, dot(world.xyz - uCameraPos, uCameraForward));
#endif
#ifdef TEXTURED
#ifdef WORLD_UV
    vec3 a = abs(len >= 1e-6 ? n : vec3(0.0, 1.0, 0.0));
    vec3 p = world.xyz;
    vUv = (a.y >= a.x && a.y >= a.z ? p.xz : (a.x >= a.z ? p.zy : p.xy)) / iFlags.w;
#else
    vUv = aUv;
#endif
#endif
    gl_Position = uViewProj * world;
}
)";

const char* const kVertexLitFragment = R"(#version 330 core
in vec4 vAmbientLit;
in vec3 vDirectLit;
#ifdef SHADOWED
in vec4 vShadow;
#endif
#ifdef TEXTURED
in vec2 vUv;
#endif
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadowDistance;
out vec4 fragColor;
void main() {
#ifdef SHADOWED
    float z = vShadow.z - 0.0004;
#if SHADOW_TAPS == 1
    float lit = texture(uShadowMap, vec3(vShadow.xy, z));
#else
    float s = 1.25 * uShadowTexel;
    float lit = 0.25 * (texture(uShadowMap, vec3(vShadow.xy + vec2(-s, -s), z)) +
                        texture(uShadowMap, vec3(vShadow.xy + vec2(s, -s), z)) +
                        texture(uShadowMap, vec3(vShadow.xy + vec2(-s, s), z)) +
                        texture(uShadowMap, vec3(vShadow.xy + vec2(s, s), z)));
#endif
    vec3 c = vAmbientLit.rgb + vDirectLit * mix(lit, 1.0, smoothstep(uShadowDistance * 0.85, uShadowDistance, vShadow.w));
#else
    vec3 c = vAmbientLit.rgb + vDirectLit;
#endif
#ifdef TEXTURED
#ifdef WORLD_UV
    vec4 t = texture(uTexture, fract(vUv));
#else
    vec4 t = texture(uTexture, vUv);
#endif
    fragColor = vec4(c * t.rgb, vAmbientLit.a * t.a);
#else
    fragColor = vec4(c, vAmbientLit.a);
#endif
}
)";

}  // namespace dl::glsl
