/*
 * Caches the HUD in an off-screen texture and blends that texture over the window. SameAsLast
 * decides whether the cached picture still applies and clears the ready flag when it does not. To
 * refill it, BeginDrawing binds and clears the layer, the caller draws its quads, and EndDrawing
 * merges their boxes into a vertex buffer and sets the flag. Compose then draws those boxes, and
 * does nothing until the flag is set.
 */
#include "engine/render/gl/GlHudLayer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace dl {
namespace {

// Positions arrive in window pixels, and one division serves both as texture coordinate and,
// rescaled, as clip position. In a 1280x720 window, (320,180) becomes uv (0.25,0.25) and clip
// (-0.5,-0.5), so each layer texel falls on its own pixel.
const char* const kComposeVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
uniform vec2 uScreenSize;
out vec2 vUv;
void main() {
    vUv = aPosition / uScreenSize;
    gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* const kComposeFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uLayer;
out vec4 fragColor;
void main() { fragColor = texture(uLayer, vUv); }
)";

// The comparisons include equality, so boxes that just touch meet even at gap 0. With gap 8, a box
// ending at x = 10 meets one starting at 18 but not one starting at 19, provided they are also
// close enough in y.
bool Meet(const HudBox& a, const HudBox& b, int gap) {
    return a.x0 <= b.x1 + gap && b.x0 <= a.x1 + gap && a.y0 <= b.y1 + gap && b.y0 <= a.y1 + gap;
}

// Comparing bytes needs a T without padding. Floats that are equal but differ in bits, such as 0
// and -0, count as a change, which costs no more than a redraw. The empty test keeps memcmp away
// from null pointers.
template <class T>
bool SameBytes(const std::vector<T>& kept, std::span<const T> now) {
    return kept.size() == now.size() && (now.empty() || std::memcmp(kept.data(), now.data(), now.size_bytes()) == 0);
}

}  // namespace

void MergeHudBoxes(std::vector<HudBox>& boxes, int gap) {
    // Empty boxes go first, or they would stretch the unions over area that no quad covers.
    std::erase_if(boxes, [](const HudBox& b) { return b.x1 <= b.x0 || b.y1 <= b.y0; });
    // A grown box may now meet one it was checked against before: go round again
    // until no two meet.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.size();) {
                if (!Meet(boxes[i], boxes[j], gap)) {
                    ++j;
                    continue;
                }
                HudBox& a = boxes[i];
                const HudBox& b = boxes[j];
                // Box i grows to the union and the last box fills slot j, so j stays where it is
                // to check the newcomer. With gap 8, {0,0,10,10} and {15,0,25,10} become
                // {0,0,25,10}. Every merge removes a box, so the rounds come to an end; the order
                // of the boxes is not kept.
                a = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
                boxes[j] = boxes.back();
                boxes.pop_back();
                merged = true;
            }
        }
    }
}

GlHudLayer::~GlHudLayer() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool GlHudLayer::SameAsLast(std::span<const float> vertices, std::span<const HudRun> runs, int width, int height) {
    // A true result does not mean the layer can be laid down: it may never have been drawn for
    // these quads. Ready() answers that.
    const bool same = width == lastW_ && height == lastH_ && SameBytes(lastVertices_, vertices) && SameBytes(lastRuns_, runs);
    if (!same) {
        // Kept in the same storage frame to frame: a HUD of a steady size allocates nothing.
        lastVertices_.assign(vertices.begin(), vertices.end());
        lastRuns_.assign(runs.begin(), runs.end());
        lastW_ = width;
        lastH_ = height;
        ready_ = false;
    }
    return same;
}

bool GlHudLayer::Prepare(int width, int height) {
    // A failure is remembered for good, so the driver is not asked again and the message is logged
    // once.
    if (failed_) return false;
    if (fbo_ && width == width_ && height == height_) return true;
    if (!composeBuilt_) {
        std::string error;
        if (!compose_.Build("hud layer", kComposeVertex, kComposeFragment, error)) {
            failed_ = true;
            Log::Error("the HUD cannot be kept in a layer (" + error + "); it is drawn every frame");
            return false;
        }
        compose_.Use();
        compose_.Set("uLayer", 0);
        composeBuilt_ = true;
    }
    // The GL objects are made once; a later change of size just gives the same texture new
    // storage. The vertex array records the buffer and the layout of two floats a vertex, so
    // Compose need bind nothing but the array.
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &color_);
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        glBindVertexArray(0);
    }
    // Errors left over from earlier GL calls are drained here, so that the check below judges the
    // layer's own set-up.
    while (glGetError() != GL_NO_ERROR) {
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Laid down pixel for pixel: the nearest texel is the pixel's own.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && glGetError() == GL_NO_ERROR;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        failed_ = true;
        Log::Error("the HUD cannot be kept in a layer (the driver refuses its framebuffer); it is drawn every frame");
        return false;
    }
    // The size is recorded after success alone, as a match with it is what lets the next call skip
    // all this.
    width_ = width;
    height_ = height;
    return true;
}

bool GlHudLayer::BeginDrawing(int width, int height) {
    if (!Prepare(width, height)) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width, height);
    // glClear obeys the scissor box, so a leftover one would keep old HUD pixels outside it.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // Colour over the layer's as usual; alpha adds up as coverage, so the layer's
    // colour is premultiplied and laid down with (1, 1 - alpha) it gives the same.
    glEnable(GL_BLEND);
    // Two layers of alpha 0.5 show why alpha has its own factors: the first leaves 0.5 and the
    // second 0.5 + 0.5 * 0.5 = 0.75, the true coverage. With the colour factors the first would
    // leave just 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    return true;
}

// Puts the usual blend function and the default framebuffer back. The caller's list is changed: it
// holds the merged boxes afterwards. They must not overlap, because Compose would blend shared
// pixels twice.
void GlHudLayer::EndDrawing(std::vector<HudBox>& boxes) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Boxes a few pixels apart (the glyphs of a line) are laid down as one.
    MergeHudBoxes(boxes, 8);
    boxVertices_.clear();
    for (const HudBox& b : boxes) {
        const float x0 = static_cast<float>(b.x0), y0 = static_cast<float>(b.y0);
        const float x1 = static_cast<float>(b.x1), y1 = static_cast<float>(b.y1);
        // Two triangles a box, six vertices of two floats.
        boxVertices_.insert(boxVertices_.end(), {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
    }
    boxCount_ = boxes.size();
    const std::size_t bytes = boxVertices_.size() * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The buffer grows but never shrinks. A smaller set overwrites its front, and the stale rest
    // is not drawn because Compose counts by boxCount_.
    if (bytes > vboBytes_) {
        vboBytes_ = bytes;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), boxVertices_.data(), GL_DYNAMIC_DRAW);
    } else if (bytes) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), boxVertices_.data());
    }
    ready_ = true;
}

void GlHudLayer::Compose(int width, int height) {
    // An empty HUD is ready with no boxes, so there is nothing to lay down and the GL state is
    // left untouched.
    if (!ready_ || boxCount_ == 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // The layer's colour already carries its alpha, so the source factor is 1; GL_SRC_ALPHA would
    // apply it a second time and darken translucent quads.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    compose_.Use();
    compose_.Set("uScreenSize", Vec2{static_cast<float>(width), static_cast<float>(height)});
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(boxCount_ * 6));
    glBindVertexArray(0);
    // Blending is left off and the depth test on; face culling and the scissor test stay off for
    // whatever draws next.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace dl
