// An offscreen colour and depth target the 3D scene is drawn into when it is drawn
// at fewer pixels than the window has, and its stretch onto the window's framebuffer.
// Owned by GlRenderer; needs the GL context current. A size that cannot be had
// leaves the target unusable (Ready() false) and the scene is drawn at full size.
#pragma once
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlProgram.h"

namespace dl {

class GlSceneTarget {
public:
    GlSceneTarget() = default;
    ~GlSceneTarget();
    GlSceneTarget(const GlSceneTarget&) = delete;
    GlSceneTarget& operator=(const GlSceneTarget&) = delete;

    // Storage of `width` x `height` pixels (kept while the size stays); false when
    // the driver refuses it.
    bool Prepare(int width, int height);
    GLuint Framebuffer() const { return fbo_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Stretches the colour over the whole of the default framebuffer's
    // `width` x `height`, filtered bilinearly. Drawn as one triangle sampling the
    // colour: a software rasteriser's own scaled blit costs several times as much.
    // With whole-pixel blocks on and the window a whole multiple of the target
    // (WholeScale), each pixel is copied to its block unfiltered instead.
    void StretchToWindow(int width, int height);

    // Where the window is k times the target on both sides, each scene pixel
    // becomes a k x k block instead of being filtered: a software rasteriser's
    // bilinear read is a good part of the frame's cost at 1920x1080, and at a
    // whole scale the blocks line up with the window's pixels (at any other scale
    // they would come out of uneven sizes, and the filter stays).
    void SetWholePixelBlocks(bool on) { wholeBlocks_ = on; }
    bool WholePixelBlocks() const { return wholeBlocks_; }

private:
    void SetFilter(GLint filter);

    GLuint fbo_ = 0, color_ = 0, depth_ = 0, vao_ = 0;
    GlProgram stretch_;
    bool stretchBuilt_ = false, stretchFailed_ = false;
    int width_ = 0, height_ = 0;
    bool ok_ = false;
    bool wholeBlocks_ = false;
    GLint filter_ = 0;  // the colour texture's filter as last set
};

// The scene's size in pixels for a window of `width` x `height` held to `budget`
// pixels (0: no limit): the window's own shape, each side at least one pixel.
struct SceneSize {
    int width = 0, height = 0;
};
SceneSize SceneSizeWithin(int width, int height, long long budget);
// With `halves`, a window past the budget whose halves (on both sides) are within it
// and hold at least two fifths of it is drawn at its halves, each scene pixel a 2x2
// block: 1280x720 over 960x540 at 640x360 rather than filtered at three quarters.
// Otherwise as above.
SceneSize SceneSizeWithin(int width, int height, long long budget, bool halves);

// The whole number k (2 or more) for which a window of `width` x `height` is k times
// `scene` on both sides; 0 when there is none.
int WholeScale(SceneSize scene, int width, int height);

}  // namespace dl
