#include "engine/render/gl/GlShadowMap.h"

#include <algorithm>
#include <cmath>

namespace dl {

ShadowFit FitShadow(Vec3 camPos, Quat camRot, float fovY, float aspect, float nearPlane, float distance,
                    Vec3 lightDir, int mapSize) {
    Vec3 fwd = camRot * Vec3::Forward(), right = camRot * Vec3::Right(), up = camRot * Vec3::Up();
    float ty = std::tan(fovY * kDeg2Rad * 0.5f), tx = ty * aspect;
    Vec3 corners[8];
    int k = 0;
    for (float d : {nearPlane, std::max(distance, nearPlane + 0.01f)})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) corners[k++] = camPos + fwd * d + right * (sx * tx * d) + up * (sy * ty * d);
    Vec3 centre;
    for (const Vec3& c : corners) centre += c;
    centre = centre / 8.0f;
    float radius = 0;
    for (const Vec3& c : corners) radius = std::max(radius, Vec3::Distance(c, centre));
    // Whole units absorb the small rounding changes as the camera turns, keeping the texel size
    // steady for the snap below: radius 23.4 becomes 24, so a 2048 map has texels of 48 / 2048 =
    // 0.0234 units.
    radius = std::ceil(radius);

    Vec3 dir = lightDir.Normalized();
    if (dir.SqrMagnitude() < 0.5f) dir = {0, -1, 0};
    // Within about 8 degrees of vertical, world up is nearly parallel to the light and gives no
    // reliable sideways axis.
    Vec3 lightUp = std::fabs(dir.y) > 0.99f ? Vec3::Forward() : Vec3::Up();
    Quat rot = Quat::LookRotation(dir, lightUp);
    // Snap the centre to whole texels in the light's plane.
    float worldTexel = 2 * radius / static_cast<float>(mapSize);
    Vec3 local = rot.Inverse() * centre;
    local.x = std::floor(local.x / worldTexel) * worldTexel;
    local.y = std::floor(local.y / worldTexel) * worldTexel;
    centre = rot * local;

    const float casterReach = 100.0f;  // casters this far towards the light still throw shadows
    // The sphere's near side lies casterReach in front of the eye and its far side on the far
    // plane: for radius 24, depths 100 to 148.
    Vec3 eye = centre - dir * (radius + casterReach);
    Mat4 view = Mat4::View(eye, rot);
    Mat4 proj = Mat4::Orthographic(-radius, radius, -radius, radius, 0.0f, 2 * radius + casterReach);
    return {proj * view, 1.0f / static_cast<float>(mapSize)};
}

namespace {
// A depth texture of `size` texels a side for a shadow map, read by comparison,
// as the only attachment of `fbo`; false when the framebuffer is not complete.
bool MakeDepthTarget(GLuint& fbo, GLuint& depth, int size) {
    if (!fbo) glGenFramebuffers(1, &fbo);
    if (!depth) glGenTextures(1, &depth);
    glBindTexture(GL_TEXTURE_2D, depth);
    // 16 bits of depth: half the memory of 24 (which are stored in 32), and the
    // lookup's allowance is some 26 of its steps, so what is lit stays lit.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    dl::gl::DrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}
}  // namespace

GlShadowMap::~GlShadowMap() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depth_) glDeleteTextures(1, &depth_);
    if (stillFbo_) glDeleteFramebuffers(1, &stillFbo_);
    if (stillDepth_) glDeleteTextures(1, &stillDepth_);
}

bool GlShadowMap::Prepare(int size) {
    if (size == size_ && fbo_) return true;
    size_ = MakeDepthTarget(fbo_, depth_, size) ? size : 0;
    return size_ > 0;
}

bool GlShadowMap::PrepareStill() {
    if (size_ <= 0) return false;
    if (stillSize_ == size_ && stillFbo_) return true;
    stillSize_ = MakeDepthTarget(stillFbo_, stillDepth_, size_) ? size_ : 0;
    return stillSize_ > 0;
}

void GlShadowMap::CopyStillToMap() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    glBlitFramebuffer(0, 0, size_, size_, 0, 0, size_, size_, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

}  // namespace dl
