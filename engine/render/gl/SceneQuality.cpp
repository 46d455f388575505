#include "engine/render/gl/SceneQuality.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/gl/GlRenderer.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace dl {
namespace {
// The lowest the scene goes: half the window's height, and not under this many
// pixels (a window shorter than that keeps its own height).
constexpr int kFloorPixelsTall = 360;

double NowMs() {
#if defined(__EMSCRIPTEN__)
    return emscripten_get_now();
#else
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
#endif
}

// The page's test knobs: a wait added to every frame, and a frame budget in place
// of the display's (both in ms; 0 without them).
struct PageKnobs {
    double waitMs = 0, budgetMs = 0;
};
PageKnobs ReadPageKnobs() {
    PageKnobs k;
#if defined(__EMSCRIPTEN__)
    k.waitMs = EM_ASM_DOUBLE({
        var ms = Module.dlFrameWaitMs;
        return typeof ms === 'number' && ms > 0 && ms < 1000 ? ms : 0;
    });
    k.budgetMs = EM_ASM_DOUBLE({
        var ms = Module.dlFrameBudgetMs;
        return typeof ms === 'number' && ms > 0 && ms < 1000 ? ms : 0;
    });
#endif
    return k;
}

void Wait(double ms) {
#if defined(__EMSCRIPTEN__)
    const double until = emscripten_get_now() + ms;
    while (emscripten_get_now() < until) {
    }
#else
    (void)ms;
#endif
}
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
    const SceneSize base = SceneSizeWithin(width, height, basePixels_);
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
        const SceneSize base = SceneSizeWithin(width_, height_, basePixels_);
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
