// GLSL 3.30 sources of the renderer's programs. Attribute locations are fixed
// here and in the vertex layouts of GlMeshCache and GlRenderer; change both.
#pragma once

namespace dl::glsl {

// Meshes, lit or unlit, instanced. Per vertex: 0 position, 1 normal, 2 uv,
// 3 colour. Per instance: 4-7 model matrix, 8-10 normal matrix, 11 colour,
// 12 specular colour (rgb) and shininess (a), 13 flags (x receives shadows,
// y lit, z specular, w world tile size of the texture in units, 0 for the mesh's uvs).
// Built once per variant with the defines LIT, SPECULAR, SHADOWED, TEXTURED and WORLD_UV;
// the flags' x, y and z pick the variant on the CPU and are not read here.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// The same inputs with the light worked out per vertex (GlVertexLitSources.cpp):
// for one-sided, non-specular lit materials where fragments are dear.
extern const char* const kVertexLitVertex;
extern const char* const kVertexLitFragment;
// Shadow casters and the depth pre-pass: the same inputs, depth only.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
// Billboards. Per vertex: 0 corner (-0.5..0.5). Per instance: 1 position and size, 2 colour.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
// Development-view lines: 0 position, 1 colour.
extern const char* const kLineVertex;
extern const char* const kLineFragment;
// Screen quads: 0 pixel position, 1 uv, 2 colour.
extern const char* const kScreenVertex;
extern const char* const kScreenFragment;

}  // namespace dl::glsl
