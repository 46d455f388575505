// The GL renderer's shadow pass: every caster into the shadow map, or, with the
// still casters' map kept (GlRenderer::SetShadowMapKeeping), that map copied in
// and only the casters that moved drawn over it.
#include <algorithm>
#include <cstring>

#include "engine/render/gl/GlRenderer.h"

namespace dl {
namespace {
bool KeyLess(const void* a, const void* b, std::size_t bytes) { return std::memcmp(a, b, bytes) < 0; }
}  // namespace

void GlRenderer::BeginCasters(GLuint framebuffer, const View& v) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, shadowMap_.Size(), shadowMap_.Size());
    glDepthMask(GL_TRUE);
    // Both faces cast, and a slope-scaled offset keeps lit faces from shadowing themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, kShadowOffsetUnits);
    depth_.Use();
    depth_.Set("uViewProj", v.shadow.viewProj);
}

void GlRenderer::DrawCasters(bool still) {
    const std::size_t base = opaque_.size() + blended_.size();
    for (std::size_t i = 0; i < casters_.size();) {
        std::size_t j = i + 1;
        if ((still_[i] != 0) != still) {
            i = j;
            continue;
        }
        while (j < casters_.size() && casters_[j].mesh == casters_[i].mesh && (still_[j] != 0) == still) ++j;
        DrawInstances(*casters_[i].mesh, base + i, j - i);
        stats_.shadowCastersDrawn += static_cast<int>(j - i);
        i = j;
    }
}

void GlRenderer::EndCasters() { glDisable(GL_POLYGON_OFFSET_FILL); }

void GlRenderer::DrawShadowPass(const View& v) {
    stats_.shadowCasters = static_cast<int>(casters_.size());
    if (keepShadowMap_ && DrawShadowPassKeepingStill(v)) return;
    still_.assign(casters_.size(), 0);
    BeginCasters(shadowMap_.Framebuffer(), v);
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawCasters(false);
    EndCasters();
    stillValid_ = mapIsStillOnly_ = false;
}

bool GlRenderer::DrawShadowPassKeepingStill(const View& v) {
    if (!shadowMap_.PrepareStill()) return false;
    constexpr std::size_t kKey = sizeof(CasterKey);
    auto less = [](const CasterKey& a, const CasterKey& b) { return KeyLess(&a, &b, kKey); };
    auto keyOf = [](const Item& i) {
        CasterKey k;
        k.mesh = i.mesh->serial;
        k.revision = i.mesh->revision;
        std::copy(i.instance.model, i.instance.model + 16, k.model);
        return k;
    };
    casterKeys_.clear();
    for (const Item& i : casters_) casterKeys_.push_back(keyOf(i));
    std::sort(casterKeys_.begin(), casterKeys_.end(), less);

    // Casters as they were last frame; the still map is among them while it holds.
    steadyKeys_.clear();
    std::set_intersection(casterKeys_.begin(), casterKeys_.end(), lastCasterKeys_.begin(), lastCasterKeys_.end(),
                          std::back_inserter(steadyKeys_), less);
    // The still map holds while the fit is the one it was drawn with and every
    // caster in it is still there as it was; it is drawn anew from the steady
    // casters when it does not, or when more of them hold still than it has.
    const bool fitHolds = stillValid_ && stillSize_ == shadowMap_.Size() &&
                          std::memcmp(stillViewProj_.m, v.shadow.viewProj.m, sizeof(stillViewProj_.m)) == 0;
    const bool stillHolds = fitHolds && steadyKeys_.size() <= stillKeys_.size() &&
                            std::includes(casterKeys_.begin(), casterKeys_.end(), stillKeys_.begin(), stillKeys_.end(), less);
    if (!stillHolds) stillKeys_.swap(steadyKeys_);
    still_.resize(casters_.size());
    bool anyMoving = false;
    for (std::size_t i = 0; i < casters_.size(); ++i) {
        const CasterKey k = keyOf(casters_[i]);
        still_[i] = std::binary_search(stillKeys_.begin(), stillKeys_.end(), k, less) ? 1 : 0;
        anyMoving = anyMoving || !still_[i];
    }
    lastCasterKeys_.swap(casterKeys_);  // both keep their storage: a steady scene allocates nothing

    if (!stillHolds) {
        BeginCasters(shadowMap_.StillFramebuffer(), v);
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawCasters(true);
        EndCasters();
        stillViewProj_ = v.shadow.viewProj;
        stillSize_ = shadowMap_.Size();
        stillValid_ = true;
        mapIsStillOnly_ = false;
    } else {
        stats_.shadowMapKept = true;
    }
    // A map that already holds the still depths alone needs no copy when nothing moves.
    if (!(stillHolds && mapIsStillOnly_ && !anyMoving)) shadowMap_.CopyStillToMap();
    if (anyMoving) {
        BeginCasters(shadowMap_.Framebuffer(), v);
        DrawCasters(false);
        EndCasters();
    }
    mapIsStillOnly_ = !anyMoving;
    return true;
}

}  // namespace dl
