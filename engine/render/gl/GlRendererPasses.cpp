// The GL renderer's lighter passes: particle billboards, development-view lines,
// the screen-quad overlay, reading the frame back and object snapshots.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ScreenDraw.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlShaderSources.h"

namespace dl {
namespace {

// Streams `bytes` into `buffer`, growing it when needed; fresh storage each time.
void Stream(GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
    // The capacity is a high-water mark: 1200 bytes into a buffer that once held 4000 reallocates
    // 4000 and fills the first 1200. Passing null data gives the buffer new storage, so the driver
    // need not wait for draws still reading the old contents.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    capacity = std::max(capacity, bytes);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// False as soon as one field is NaN or infinite. Used for quad rectangles and for clips, before
// either is turned into corners or integer scissor values.
bool Finite(const ScreenRect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

// A quad the shader cuts by its radial fill; the others draw whole, as they would
// with the fill's test.
bool Radial(const ScreenQuad& q) { return std::isfinite(q.radialFill) && q.radialFill < 1; }

}  // namespace

// Draws each particle as one instance of a four-vertex strip. The particles of all chosen systems
// go into one upload in sorted order, and the draw loop then walks systems_ in that same order, so
// the two loops must not diverge.
void GlRenderer::DrawParticles(World& world, const View& v) {
    const Vec3 forward = v.rotation * Vec3::Forward();
    systems_.clear();
    for (ParticleSystem* ps : ParticleSystem::All()) {
        if (&ps->GetWorld() != &world || ps->ParticleCount() == 0 || !ps->IsActiveAndEnabled()) continue;
        // The key is the signed distance of the system's own position along the view direction.
        // Sorting is per system: particles within one system keep the order they are stored in.
        systems_.emplace_back(Vec3::Dot(ps->GetTransform().Position() - v.position, forward), ps);
    }
    if (systems_.empty()) return;
    // Far systems first so nearer smoke blends over them.
    std::stable_sort(systems_.begin(), systems_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    // scratch_ is shared with the line and screen-quad passes, so its contents hold just until the
    // next pass refills it.
    scratch_.clear();
    for (auto& [depth, ps] : systems_) {
        // A system without a material is tinted white, which leaves its particles' own colours
        // unchanged.
        Color tint = ps->material ? ps->material->GetMainColor() : Color{1, 1, 1, 1};
        for (const Particle& p : ps->Particles()) {
            Vec3 pos = ps->WorldPositionOf(p);
            Color c = ps->ColorOf(p);
            // Eight floats per particle: centre and size, read as attribute 1, then the tinted
            // colour, read as attribute 2. The stride and offsets in the draw loop below depend on
            // this layout.
            scratch_.insert(scratch_.end(), {pos.x, pos.y, pos.z, ps->SizeOf(p), c.r * tint.r, c.g * tint.g,
                                             c.b * tint.b, c.a * tint.a});
        }
    }
    Stream(particleBuffer_, particleBytes_, scratch_.data(), scratch_.size() * sizeof(float));

    particle_.Use();
    particle_.Set("uViewProj", v.viewProj);
    // The camera's right and up axes in world space, so the billboards face the view however the
    // camera is turned.
    particle_.Set("uRight", v.rotation * Vec3::Right());
    particle_.Set("uUp", v.rotation * Vec3::Up());
    glEnable(GL_BLEND);
    // Particles leave no depth behind, so a near one cannot reject a farther one that is drawn
    // after it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    std::size_t first = 0;
    for (auto& [depth, ps] : systems_) {
        const Material* m = ps->material.get();
        const bool additive = m && m->GetShader().Blend() == BlendMode::Additive;
        const Texture* tex = m ? m->GetMainTexture().get() : nullptr;
        // Additive systems add their colour, scaled by alpha, to what is there; the others cover
        // it in proportion to their alpha.
        glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        particle_.Set("uHasTexture", tex ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, textures_->Get(tex));
        const std::size_t stride = 8 * sizeof(float);
        // GL 3.3 has no base-instance draw, so the attribute pointers are moved to the system's
        // first particle instead. After a system of 10 particles the next starts at byte 10 * 32 =
        // 320, with its colours at 336.
        const std::size_t base = first * stride;
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base));
        // A divisor of 1 advances the attribute once per instance, so all four corners of a
        // billboard read the same particle.
        glVertexAttribDivisor(1, 1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 4 * sizeof(float)));
        glVertexAttribDivisor(2, 1);
        const int count = ps->ParticleCount();
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
        ++stats_.drawCalls;
        stats_.particles += count;
        // This count has to equal the number of particles appended for the system above; otherwise
        // every later system would read from the wrong offset.
        first += static_cast<std::size_t>(count);
    }
    // Puts back opaque drawing state: depth writes on, blending off, culling on. A depth mask left
    // off would also stop a later glClear from clearing depth.
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

void GlRenderer::DrawDebugLines(const View& v) {
    // Refills lines_ with the lines to show now; with none, the pass returns before building its
    // program or touching GL state.
    DebugLines::Live(lines_);
    if (lines_.empty()) return;
    scratch_.clear();
    for (const DebugLine& l : lines_) {
        const Color& c = l.color;
        // Seven floats per vertex, position then colour. Both ends carry the line's one colour, so
        // it is constant along the line.
        scratch_.insert(scratch_.end(), {l.start.x, l.start.y, l.start.z, c.r, c.g, c.b, c.a});
        scratch_.insert(scratch_.end(), {l.end.x, l.end.y, l.end.z, c.r, c.g, c.b, c.a});
    }
    // Built when the development view first draws lines.
    if (!lineBuilt_) {
        std::string error;
        // lineFailed_ is tested first, so a failed build is neither repeated nor logged again on
        // later frames.
        if (lineFailed_ || !line_.Build("line", glsl::kLineVertex, glsl::kLineFragment, error)) {
            if (!lineFailed_) Log::Error("the line program cannot be built (" + error + "); no lines are drawn");
            lineFailed_ = true;
            return;
        }
        lineBuilt_ = true;
    }
    // Starting from zero on each call sizes the buffer to exactly this frame's lines, whereas the
    // particle buffer keeps its largest size.
    std::size_t capacity = 0;
    Stream(lineVbo_, capacity, scratch_.data(), scratch_.size() * sizeof(float));
    line_.Use();
    line_.Set("uViewProj", v.viewProj);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(lineVao_);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines_.size() * 2));
    ++stats_.drawCalls;
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

// Compiles one variant of the screen program from shared sources. The table's index is the kind's
// bits: 1 is textured, 2 is radial and 3 is both, so its order must match how callers compose the
// kind.
bool GlRenderer::BuildScreenProgram(int kind, std::string& error) {
    const char* defines[kScreenKinds] = {"", "#define TEXTURED\n", "#define RADIAL\n",
                                         "#define TEXTURED\n#define RADIAL\n"};
    if (!screen_[kind].Build("screen", glsl::kScreenVertex, glsl::kScreenFragment, error, defines[kind])) return false;
    screen_[kind].Use();
    // Uniform values stay with the program object, so the sampler's unit is set once here and not
    // per draw. It needs the program in use.
    screen_[kind].Set("uTexture", 0);
    screenBuilt_[kind] = true;
    // The new program has not been given a screen size yet; forgetting the remembered one makes
    // the next use send it.
    screenSizeFor_[kind] = {};
    return true;
}

// Built the first time a run of quads needs it, as the mesh programs are; the
// fullest (built at start) draws any quad as the others would.
GlProgram& GlRenderer::UseScreenProgram(int kind, Vec2 screenSize) {
    if (!screenBuilt_[kind]) {
        std::string error;
        // A kind that failed once goes straight to the fallback without another compile or log
        // line. Kind 3 then stands in, so that one must already be built when this is reached.
        if (screenFailed_[kind] || !BuildScreenProgram(kind, error)) {
            if (!screenFailed_[kind]) Log::Error("a screen program cannot be built (" + error + "); the fullest draws instead");
            screenFailed_[kind] = true;
            kind = kScreenKinds - 1;
        }
    }
    GlProgram& p = screen_[kind];
    p.Use();
    // Each program has its own copy of the uniform, so the last size sent is remembered per kind
    // and resent just when it differs, as after a window resize.
    if (screenSizeFor_[kind].x != screenSize.x || screenSizeFor_[kind].y != screenSize.y) {
        p.Set("uScreenSize", screenSize);
        screenSizeFor_[kind] = screenSize;
    }
    return p;
}

void GlRenderer::RenderScreenQuads(int width, int height) {
    ScreenQuads& list = ScreenQuads::Frame();
    const auto quads = list.Quads();
    // An empty frame or a window without area draws nothing, but the list is still cleared so that
    // its quads do not pile up into the next frame.
    if (quads.empty() || width <= 0 || height <= 0) {
        list.Clear();
        return;
    }
    // Must come before the layer is asked: the comparison with last frame works on the vertices
    // and runs built here, and both drawing paths read them.
    BuildScreenVertices(quads);
    stats_.screenQuads = static_cast<int>(quads.size());
    // A HUD just as it was last frame is laid down from its layer; the frame it
    // first holds still it is drawn into the layer, and while it changes it is
    // drawn straight onto the window as without a layer.
    bool composed = false;
    if (hudLayerOn_ && hudLayer_.SameAsLast(scratch_, hudRuns_, width, height)) {
        // If the layer cannot begin drawing, it stays not ready and the quads fall through to the
        // direct path below, so the HUD still appears.
        if (!hudLayer_.Ready() && hudLayer_.BeginDrawing(width, height)) {
            DrawScreenRuns(quads, width, height);
            CoverOfScreenRuns(width, height);
            hudLayer_.EndDrawing(hudBoxes_);
        }
        // Asked again because the block above may just have filled the layer, in which case it is
        // composed in this same frame.
        if (hudLayer_.Ready()) {
            hudLayer_.Compose(width, height);
            composed = true;
            stats_.screenQuadsFromLayer = true;
        }
    }
    if (!composed) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        DrawScreenRuns(quads, width, height);
        glDisable(GL_BLEND);
    }
    // DrawScreenRuns turns the depth test off, on the layer path as well as the direct one, so it
    // is turned back on for both.
    glEnable(GL_DEPTH_TEST);
    list.Clear();
}

// Vertices of every quad into scratch_, then runs of equal texture, clip and kind
// of fill in order into hudRuns_.
void GlRenderer::BuildScreenVertices(std::span<const ScreenQuad> quads) {
    // Every quad yields six vertices of 13 floats, even a degenerate one. Quad i therefore starts
    // at vertex 6 * i, which DrawScreenRuns and CoverOfScreenRuns rely on to find a run's
    // vertices.
    scratch_.clear();
    for (const ScreenQuad& q : quads) {
        const ScreenRect& r = q.rect;
        const UvRect& uv = q.uv;
        const Color& c = q.color;
        float hw = r.width * 0.5f, hh = r.height * 0.5f;
        if (!Finite(r) || r.width <= 0 || r.height <= 0) hw = hh = 0;  // degenerate: draws nothing
        // Blended by its own alpha, a clear quad leaves every pixel as it was (the
        // steering halves over the whole screen): drawn degenerate, it costs no pixels.
        else if (!(c.a > 0)) hw = hh = 0;
        else ++stats_.screenQuadsDrawn;
        const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
        const float turn = std::isfinite(q.rotation) ? q.rotation * kDeg2Rad : 0;
        const float cs = std::cos(turn), sn = std::sin(turn);
        // A fill that is not finite becomes 1, in agreement with Radial(), which counts such a
        // quad as drawn whole.
        const float fill[3] = {std::isfinite(q.radialFill) ? q.radialFill : 1, q.fillStart, q.fillClockwise ? 1.0f : 0.0f};
        // Corners in the box frame (-1..1) with their uv; turned about the centre.
        const float v[6][4] = {{-1, -1, uv.u0, uv.v0}, {1, -1, uv.u1, uv.v0}, {1, 1, uv.u1, uv.v1},
                               {-1, -1, uv.u0, uv.v0}, {1, 1, uv.u1, uv.v1}, {-1, 1, uv.u0, uv.v1}};
        for (const auto& p : v) {
            const float lx = p[0] * hw, ly = p[1] * hh;
            // Turns the corner about the centre, then appends uv, colour, the unturned box
            // coordinates and the fill values. At 90 degrees a corner offset of (10, 5) becomes
            // (-5, 10).
            scratch_.insert(scratch_.end(), {cx + lx * cs - ly * sn, cy + lx * sn + ly * cs, p[2], p[3], c.r, c.g, c.b,
                                             c.a, p[0], p[1], fill[0], fill[1], fill[2]});
        }
    }
    hudRuns_.clear();
    // Merges neighbours alone, because blending makes the order of quads visible: textures A, A,
    // B, A with equal clips and fills give three runs of 2, 1 and 1 quads.
    for (std::size_t i = 0; i < quads.size();) {
        std::size_t j = i + 1;
        while (j < quads.size() && quads[j].texture == quads[i].texture && quads[j].clip == quads[i].clip &&
               Radial(quads[j]) == Radial(quads[i]))
            ++j;
        HudRun run;
        const Texture* texture = quads[i].texture;
        if (texture && texture->Width() > 0 && texture->Height() > 0) {
            run.textureSerial = texture->Serial();
            run.textureRevision = texture->Revision();
        }
        run.kind = (run.textureSerial ? 1 : 0) | (Radial(quads[i]) ? 2 : 0);
        const ScreenRect& clip = quads[i].clip;
        // A clip without positive, finite size means no clipping, and the scissor is left as the
        // run was made. A real clip's width rounds up to at least 1 (0.3 becomes 1), so readers
        // test scissor[2] > 0 to tell the two apart.
        if (clip.width > 0 && clip.height > 0 && Finite(clip)) {
            run.scissor[0] = static_cast<int>(std::floor(clip.x));
            run.scissor[1] = static_cast<int>(std::floor(clip.y));
            run.scissor[2] = static_cast<int>(std::ceil(clip.width));
            run.scissor[3] = static_cast<int>(std::ceil(clip.height));
        }
        run.first = static_cast<std::uint32_t>(i);
        run.count = static_cast<std::uint32_t>(j - i);
        hudRuns_.push_back(run);
        i = j;
    }
}

// Draws hudRuns_ from scratch_ into whichever framebuffer is bound, the layer's or the window's.
// The caller sets the target and the blending first, and BuildScreenVertices must have run for
// these same quads.
void GlRenderer::DrawScreenRuns(std::span<const ScreenQuad> quads, int width, int height) {
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    std::size_t capacity = 0;
    Stream(screenVbo_, capacity, scratch_.data(), scratch_.size() * sizeof(float));
    const Vec2 screenSize{static_cast<float>(width), static_cast<float>(height)};
    glBindVertexArray(screenVao_);
    // Flat quads and quads without a radial fill draw with programs that leave out
    // the work they do not need.
    for (const HudRun& run : hudRuns_) {
        if (run.scissor[2] > 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(run.scissor[0], run.scissor[1], run.scissor[2], run.scissor[3]);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        const GLuint texture = textures_->Get(quads[run.first].texture);
        // The textured bit is taken from the texture actually bound rather than from run.kind:
        // when the cache hands back its white texture, the untextured program serves. Only the
        // radial bit comes from the run.
        UseScreenProgram((texture != textures_->White() ? 1 : 0) | (run.kind & 2), screenSize);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Runs count quads, while GL counts vertices, six to a quad: a run of 2 quads starting at
        // quad 3 draws 12 vertices from vertex 18.
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first * 6), static_cast<GLsizei>(run.count * 6));
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
    // A scissor left on from the last run would also cut later clears and draws.
    glDisable(GL_SCISSOR_TEST);
}

// The window pixels the runs' quads can touch: each quad's turned corners' box, cut
// to its run's scissor and to the window.
void GlRenderer::CoverOfScreenRuns(int width, int height) {
    hudBoxes_.clear();
    // Floats per vertex, as BuildScreenVertices appends them; the two must change together. The
    // position is the first two.
    constexpr std::size_t kStride = 13;
    for (const HudRun& run : hudRuns_) {
        for (std::uint32_t q = run.first; q < run.first + run.count; ++q) {
            const float* v = scratch_.data() + static_cast<std::size_t>(q) * 6 * kStride;
            float x0 = v[0], x1 = v[0], y0 = v[1], y1 = v[1];
            for (int k = 1; k < 6; ++k) {
                x0 = std::min(x0, v[k * kStride]);
                x1 = std::max(x1, v[k * kStride]);
                y0 = std::min(y0, v[k * kStride + 1]);
                y1 = std::max(y1, v[k * kStride + 1]);
            }
            if (!(x1 > x0) || !(y1 > y0)) continue;  // degenerate, or not finite
            // Rounds outward so that partly touched pixels count: a quad from 10.4 to 20.2 covers
            // pixels 10 up to, but not including, 21.
            HudBox b{static_cast<int>(std::floor(std::max(x0, 0.0f))), static_cast<int>(std::floor(std::max(y0, 0.0f))),
                     static_cast<int>(std::ceil(std::min(x1, static_cast<float>(width)))),
                     static_cast<int>(std::ceil(std::min(y1, static_cast<float>(height))))};
            if (run.scissor[2] > 0) {
                // The scissor holds a corner and a size, while the box holds two corners. A box
                // from 10 to 50 under a scissor at 20 with width 15 shrinks to 20..35.
                b.x0 = std::max(b.x0, run.scissor[0]);
                b.y0 = std::max(b.y0, run.scissor[1]);
                b.x1 = std::min(b.x1, run.scissor[0] + run.scissor[2]);
                b.y1 = std::min(b.y1, run.scissor[1] + run.scissor[3]);
            }
            // A quad wholly outside its clip or the window ends with crossed or equal edges and
            // adds no box. Boxes of different quads may overlap.
            if (b.x1 > b.x0 && b.y1 > b.y0) hudBoxes_.push_back(b);
        }
    }
}

bool GlRenderer::ReadPixels(int width, int height, Texture& out) {
    if (width <= 0 || height <= 0 || width > Texture::kMaxSide || height > Texture::kMaxSide) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Sizes the picture before the read, since glReadPixels writes width * height texels through
    // the bare pointer.
    out.Resize(width, height);
    std::vector<Rgba32>& pixels = out.MutablePixels();
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The window's alpha is not a picture's transparency.
    for (Rgba32& p : pixels) p.a = 255;
    return glGetError() == GL_NO_ERROR;
}

bool GlRenderer::RenderSnapshot(const SnapshotRequest& req, Texture& out) {
    // The picture must already have the requested size; unlike ReadPixels, this does not resize
    // it.
    if (!req.object || req.width <= 0 || req.height <= 0 || out.Width() != req.width || out.Height() != req.height)
        return false;
    // Snapshots can be asked for between other drawing, so the bound framebuffer and viewport are
    // saved here and put back at the end, also when the target turns out incomplete.
    GLint previousFbo = 0, viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Drains errors left by earlier calls, so that the check after the read reports on this
    // picture alone.
    while (glGetError() != GL_NO_ERROR) {
    }

    if (!snapFbo_) {
        glGenFramebuffers(1, &snapFbo_);
        glGenRenderbuffers(1, &snapColor_);
        glGenRenderbuffers(1, &snapDepth_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, snapFbo_);
    // Storage is allocated again just when the size changes; a series of equally sized snapshots
    // reuses the same renderbuffers.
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
        dl::gl::DrawBuffer(GL_COLOR_ATTACHMENT0);
        glViewport(0, 0, req.width, req.height);
        View v;
        // A fresh number marks this as a new view, so the mesh programs do not keep the uniforms
        // of the scene's camera.
        v.number = ++views_;
        // The angle is kept inside 1 to 179 degrees because a perspective projection degenerates
        // at 0 and at 180.
        v.proj = Mat4::Perspective(std::clamp(req.fieldOfView, 1.0f, 179.0f),
                                   static_cast<float>(req.width) / static_cast<float>(req.height), 0.01f, 1000.0f);
        v.viewProj = v.proj;  // the snapshot camera sits at the origin, unrotated
        LightView(v);
        // Set after LightView so that it overrides whatever that chose: no shadow pass is run for
        // a snapshot.
        v.shadows = false;
        // The snapshot borrows the scene's item lists. They are emptied before collecting, and
        // again after the read so that none of its items linger.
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
