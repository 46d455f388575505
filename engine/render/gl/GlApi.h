// The one place that says where the OpenGL functions come from: libepoxy's loader
// for the desktop's OpenGL 3.3 core, the browser's WebGL2 (OpenGL ES 3.0) headers in
// the web build. The few calls and shader lines that differ between the two are
// kept behind the helpers below, so the renderer is written once.
#pragma once
#if defined(DRIFTLINE_GLES)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace dl::gl {
#if defined(DRIFTLINE_GLES)
inline constexpr bool kEs = true;
// Put before every shader's body: the version line and the precisions ES asks for.
inline constexpr const char* kShaderPrelude =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";
#else
inline constexpr bool kEs = false;
inline constexpr const char* kShaderPrelude = "#version 330 core\n";
#endif

// glDrawBuffer is not in ES 3.0; glDrawBuffers with one entry does the same.
inline void DrawBuffer(GLenum buffer) {
#if defined(DRIFTLINE_GLES)
    glDrawBuffers(1, &buffer);
#else
    glDrawBuffer(buffer);
#endif
}
}  // namespace dl::gl
