#include "engine/render/gl/SceneQuality.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Host.h"
#include "engine/render/gl/GlRenderer.h"

namespace dl {
namespace {
// The lowest the scene goes: half the window's height, and not under this many
// pixels (a window shorter than that keeps its own height).
constexpr int kFloorPixelsTall = 360;

double NowMs() { return host::SteadyMs(); }

// The page's test knobs: a wait added to every frame, and a frame budget in place
// of the display's (both in ms; 0 without them).
struct PageKnobs {
    double waitMs = 0, budgetMs = 0;
};
PageKnobs ReadPageKnobs() {
    const host::FrameTestKnobs k = host::ReadFrameTestKnobs();
    return {k.waitMs, k.budgetMs};
}

void Wait(double ms) { host::SpinFor(ms); }
}  // namespace

void SceneQuality::Start(GlRenderer& renderer, bool on, long long baseScenePixels, int baseShadowMapSize) {
    renderer_ = &renderer;
    on_ = on;
    basePixels_ = baseScenePixels;
    baseShadow_ = baseShadowMapSize;
    lastMs_ = -1;
    Apply();
}

void SceneQuality::SetOn(bool on) {
    on_ = on;
    lastMs_ = -1;
    Apply();
}

void SceneQuality::SetWindowSize(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    const SceneSize base = SceneSizeWithin(width, height, basePixels_, renderer_ && renderer_->WholePixelBlocks());
    if (basePixels_ < 0) {
        step_.SetSceneScaleFloor(1);  // a multisampled window is drawn at its own size
    } else if (base.height > 0) {
        const int floorTall = std::min(base.height, std::max(height / 2, std::min(height, kFloorPixelsTall)));
        step_.SetSceneScaleFloor(static_cast<float>(floorTall) / static_cast<float>(base.height));
    }
    Apply();
}

void SceneQuality::Apply() {
    if (!renderer_) return;
    const QualityLevel level = on_ ? step_.Level() : QualityLevel{};
    long long budget = std::max(basePixels_, 0LL);
    if (level.sceneScale < 1 && basePixels_ >= 0 && width_ > 0 && height_ > 0) {
        const SceneSize base = SceneSizeWithin(width_, height_, basePixels_, renderer_->WholePixelBlocks());
        const auto side = [&](int s) { return static_cast<long long>(std::lround(s * level.sceneScale)); };
        budget = std::max(1LL, side(base.width) * side(base.height));
    }
    renderer_->SetScenePixelBudget(budget);
    renderer_->SetShadowsDrawn(level.shadowScale > 0);
    if (level.shadowScale > 0) renderer_->SetShadowMapSize(static_cast<int>(std::lround(baseShadow_ * level.shadowScale)));
}

void SceneQuality::FramePresented() {
    const PageKnobs knobs = ReadPageKnobs();
    if (knobs.waitMs > 0) Wait(knobs.waitMs);
    if (!on_) return;
    step_.SetBudgetMs(knobs.budgetMs > 0 ? knobs.budgetMs : budgetMs_);
    const double now = NowMs();
    if (lastMs_ >= 0 && step_.AddFrame(now - lastMs_)) {
        Log::Info(step_.LastChange());
        Apply();
    }
    lastMs_ = now;
}

}  // namespace dl
