// Object snapshots: one object's subtree drawn alone into an off-screen framebuffer
// (colour and depth renderbuffers, kept and resized to the asked size), lit by the
// scene's main light, then read back into the texture. The frame's framebuffer,
// viewport and figures are put back, so a picture taken mid-frame leaves no trace.
#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlRenderer.h"

namespace dl {

bool GlRenderer::RenderSnapshot(const SnapshotRequest& req, Texture& out) {
    if (!req.object || req.width <= 0 || req.height <= 0 || out.Width() != req.width || out.Height() != req.height)
        return false;
    GLint previousFbo = 0, viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
    glGetIntegerv(GL_VIEWPORT, viewport);
    while (glGetError() != GL_NO_ERROR) {
    }

    if (!snapFbo_) {
        glGenFramebuffers(1, &snapFbo_);
        glGenRenderbuffers(1, &snapColor_);
        glGenRenderbuffers(1, &snapDepth_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, snapFbo_);
    if (snapW_ != req.width || snapH_ != req.height) {
        glBindRenderbuffer(GL_RENDERBUFFER, snapColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, req.width, req.height);
        glBindRenderbuffer(GL_RENDERBUFFER, snapDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, req.width, req.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, snapColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, snapDepth_);
        snapW_ = req.width;
        snapH_ = req.height;
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        const RenderStats frameStats = stats_;  // a picture is not part of the frame's figures
        ResetState();
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        glViewport(0, 0, req.width, req.height);
        View v;
        v.proj = Mat4::Perspective(std::clamp(req.fieldOfView, 1.0f, 179.0f),
                                   static_cast<float>(req.width) / static_cast<float>(req.height), 0.01f, 1000.0f);
        v.viewProj = v.proj;  // the snapshot camera sits at the origin, unrotated
        LightView(v);
        v.shadows = false;
        ResetLists();
        CollectSubtree(*req.object, req.rootPose, v, true);
        SortAndUpload();
        // Background alpha is kept: the picture's transparency is the garage's silhouette.
        glClearColor(req.background.r, req.background.g, req.background.b, req.background.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawOpaque(v);
        DrawBlended(v);
        glBindVertexArray(0);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, req.width, req.height, GL_RGBA, GL_UNSIGNED_BYTE, out.MutablePixels().data());
        ResetLists();
        stats_ = frameStats;
        ok = glGetError() == GL_NO_ERROR;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return ok;
}

}  // namespace dl
