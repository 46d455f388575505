/*
 * Picks a reduced size for the 3D scene, holds the offscreen colour and depth storage it is drawn
 * into, and spreads the result over the window. The size functions are plain arithmetic with no
 * GL. Prepare must have succeeded before the scene is drawn into the framebuffer, and
 * StretchToWindow then samples that colour. The size Prepare records also decides, through
 * WholeScale, whether the stretch filters or copies blocks.
 */
#include "engine/render/gl/GlSceneTarget.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace dl {

SceneSize SceneSizeWithin(int width, int height, long long budget) {
    if (width <= 0 || height <= 0) return {0, 0};
    const long long pixels = static_cast<long long>(width) * height;
    if (budget <= 0 || pixels <= budget) return {width, height};
    // Scaling both sides by the square root of the ratio scales the area by the ratio itself:
    // 1000x1000 with a budget of 250000 gives 0.5, so 500x500.
    const double scale = std::sqrt(static_cast<double>(budget) / static_cast<double>(pixels));
    // Rounded down, so the budget holds; the shape is the window's to within a pixel,
    // unless a side would be under one pixel (then the other gives way).
    SceneSize s{std::max(1, static_cast<int>(width * scale)), std::max(1, static_cast<int>(height * scale))};
    // Only reached when a side was raised to one pixel: 1000x2 with a budget of 100 comes to
    // 223x1, and the width is cut to 100.
    if (static_cast<long long>(s.width) * s.height > budget) {
        if (s.height == 1) s.width = static_cast<int>(std::max(1LL, budget));
        else s.height = static_cast<int>(std::max(1LL, budget / s.width));
    }
    return s;
}

SceneSize SceneSizeWithin(int width, int height, long long budget, bool halves) {
    if (halves && width > 0 && height > 0 && budget > 0 && width % 2 == 0 && height % 2 == 0) {
        // Both sides are even here, so the division by four is exact.
        const long long pixels = static_cast<long long>(width) * height, half = pixels / 4;
        // 1000x1000 with a budget of 900000 fails the last test (1250000 against 1800000): halves
        // would waste too much of the budget, so it is filtered from 948x948.
        if (pixels > budget && half <= budget && half * 5 >= budget * 2) return {width / 2, height / 2};
    }
    return SceneSizeWithin(width, height, budget);
}

int WholeScale(SceneSize scene, int width, int height) {
    if (scene.width <= 0 || scene.height <= 0 || width <= 0 || height <= 0) return 0;
    if (width % scene.width != 0 || height % scene.height != 0) return 0;
    const int k = width / scene.width;
    // A scene of the window's own size gives 1 and so 0, as do unequal scales: 640x360 in
    // 1280x1080 is 2 across but 3 down.
    return k >= 2 && height / scene.height == k ? k : 0;
}

namespace {
// One triangle over the whole screen, from the vertex index alone.
const char* const kStretchVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";
const char* const kStretchFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = texture(uScene, vUv); }
)";
}  // namespace

GlSceneTarget::~GlSceneTarget() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool GlSceneTarget::Prepare(int width, int height) {
    // A size that failed is remembered too, so asking again returns false without another
    // allocation.
    if (width == width_ && height == height_ && fbo_) return ok_;
    // The program is tried once; a failure is kept, so it is logged a single time.
    if (!stretchBuilt_ && !stretchFailed_) {
        std::string error;
        stretchBuilt_ = stretch_.Build("scene stretch", kStretchVertex, kStretchFragment, error);
        if (!stretchBuilt_) {
            stretchFailed_ = true;
            Log::Error("the scene cannot be drawn at fewer pixels than the window (" + error + "); it is drawn at full size");
        }
    }
    if (!stretchBuilt_) return false;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &color_);
        glGenRenderbuffers(1, &depth_);
        glGenVertexArrays(1, &vao_);
    }
    // Clears errors left by earlier calls, so the check at the end answers for this allocation
    // alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Must match what was just set, since SetFilter skips the GL calls when the value is
    // unchanged.
    filter_ = GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && glGetError() == GL_NO_ERROR;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    width_ = width;
    height_ = height;
    return ok_;
}

void GlSceneTarget::StretchToWindow(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // Every pixel is written: nothing of the window's last frame need be kept or cleared.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    stretch_.Use();
    stretch_.Set("uScene", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    const bool blocks = wholeBlocks_ && WholeScale({width_, height_}, width, height) > 0;
    SetFilter(blocks ? GL_NEAREST : GL_LINEAR);
    // The core profile needs a vertex array bound to draw, even one with no attributes.
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

// Acts on whichever texture is bound to the active unit, so the colour texture must be bound
// first.
void GlSceneTarget::SetFilter(GLint filter) {
    if (filter == filter_) return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    filter_ = filter;
}

}  // namespace dl
