// The screen quads (the HUD) kept in a layer of their own, the window's size, for
// frames whose quads are the very ones of the frame before: then the layer is laid
// over the scene as it stands, over the boxes its quads cover alone, and none of
// them is drawn again. Where each pixel is blended on the CPU, a steady HUD's few
// hundred quads cost many times what laying down the layer does.
//
// The renderer hands in each frame's quad vertices and draw runs; SameAsLast
// compares them (bytes) with the last frame's and keeps them. The layer is drawn
// with premultiplied alpha, so laid over the scene it gives what drawing the quads
// there gives, to within rounding. Owned by GlRenderer; needs the GL context current.
#pragma once
#include "engine/render/gl/GlApi.h"

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/gl/GlProgram.h"

namespace dl {

// One draw of a run of quads, as far as it decides the pixels: the texture (its
// serial and revision; 0 for none), the scissor box (width 0: none) and the program.
struct HudRun {
    std::uint64_t textureSerial = 0, textureRevision = 0;
    int scissor[4] = {0, 0, 0, 0};
    int kind = 0;
    std::uint32_t first = 0, count = 0;  // quads
    std::uint32_t unused = 0;  // no padding: runs are compared byte for byte
};

// A box of whole window pixels.
struct HudBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 past the end
};

// Boxes over `boxes` that do not overlap one another, each the union of those that
// met or lay within `gap` pixels of each other; empty boxes are dropped.
void MergeHudBoxes(std::vector<HudBox>& boxes, int gap);

class GlHudLayer {
public:
    GlHudLayer() = default;
    ~GlHudLayer();
    GlHudLayer(const GlHudLayer&) = delete;
    GlHudLayer& operator=(const GlHudLayer&) = delete;

    // Whether this frame's vertices, runs and window size are the last frame's;
    // either way they become the ones the next frame is compared with. A change
    // leaves the layer to be drawn anew.
    bool SameAsLast(std::span<const float> vertices, std::span<const HudRun> runs, int width, int height);
    // The layer holds the quads last compared.
    bool Ready() const { return ready_; }

    // Binds the layer (the window's size), cleared, with the blending that keeps
    // it premultiplied; false when the driver refuses the layer.
    bool BeginDrawing(int width, int height);
    // After the quads are drawn into it: `boxes` (window pixels) are what they cover.
    void EndDrawing(std::vector<HudBox>& boxes);
    // Lays the layer over the default framebuffer's `width` x `height`, over its boxes.
    void Compose(int width, int height);
    int Boxes() const { return static_cast<int>(boxCount_); }

private:
    bool Prepare(int width, int height);

    std::vector<float> lastVertices_;
    std::vector<HudRun> lastRuns_;
    int lastW_ = 0, lastH_ = 0;
    bool ready_ = false;
    bool failed_ = false;

    GLuint fbo_ = 0, color_ = 0, vao_ = 0, vbo_ = 0;
    int width_ = 0, height_ = 0;
    GlProgram compose_;
    bool composeBuilt_ = false;
    std::vector<float> boxVertices_;
    std::size_t boxCount_ = 0, vboBytes_ = 0;
};

}  // namespace dl
