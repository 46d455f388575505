// The directional light's shadow map: a depth texture rendered from the light
// over the part of the camera's view nearer than the shadow distance. The fit is
// a sphere around that slice of the view, snapped to whole texels so shadows do
// not shimmer as the camera moves.
#pragma once
#include "engine/render/gl/GlApi.h"

#include "engine/core/Math.h"

namespace dl {

struct ShadowFit {
    Mat4 viewProj;
    float texel = 0;  // one texel in shadow-map uv units
};

// Pure math, no GL: camera pose and lens, light direction (the way it travels).
ShadowFit FitShadow(Vec3 cameraPos, Quat cameraRot, float fovY, float aspect, float nearPlane, float shadowDistance,
                    Vec3 lightDirection, int mapSize);

// The caster offset's constant part is counted in steps of the map's depth
// format: 4 steps of a 24-bit map, the same depth in the 16-bit map's steps.
constexpr float kShadowOffsetUnits = 4.0f / 256.0f;

class GlShadowMap {
public:
    GlShadowMap() = default;
    ~GlShadowMap();
    GlShadowMap(const GlShadowMap&) = delete;
    GlShadowMap& operator=(const GlShadowMap&) = delete;

    // Makes sure the texture has `size` texels a side; false when the framebuffer
    // cannot be completed (shadows are then skipped).
    bool Prepare(int size);
    GLuint Texture() const { return depth_; }
    int Size() const { return size_; }
    GLuint Framebuffer() const { return fbo_; }

    // A second map of the same size for the casters that hold still (kept between
    // frames by the renderer); false when it cannot be had.
    bool PrepareStill();
    GLuint StillFramebuffer() const { return stillFbo_; }
    // The still map's depths into the shadow map; leaves the shadow map bound.
    void CopyStillToMap() const;

private:
    GLuint fbo_ = 0, depth_ = 0;
    int size_ = 0;
    GLuint stillFbo_ = 0, stillDepth_ = 0;
    int stillSize_ = 0;
};

}  // namespace dl
