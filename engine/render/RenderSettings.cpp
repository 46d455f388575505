/*
 * Keeps three render settings for the current engine context. The getters and setters go through
 * S(), and each setter tests its value first: a bad one is logged and leaves the state as it was,
 * a good one is stored and then traced.
 */
#include "engine/render/RenderSettings.h"

#include <cmath>
#include <string>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace dl {
namespace {
struct State {
    int quality = 1;
    // The chase view sits about 70 units from the car and shows ground up to about
    // 100 units away: shadows reach the top of the picture.
    float shadowDistance = 130.0f;
    int targetFrameRate = 60;
};
// Looked up on each call and not kept, so the answer follows a change of current context.
State& S() { return EngineContext::Current().Part<State>(ContextSlot::RenderSettings); }
}  // namespace

int RenderSettings::QualityLevel() { return S().quality; }

void RenderSettings::SetQualityLevel(int level) {
    if (level < 0 || level >= kQualityLevels) {
        Log::Error("RenderSettings: quality level " + std::to_string(level) + " does not exist (0.." +
                   std::to_string(kQualityLevels - 1) + "); kept " + std::to_string(S().quality));
        return;
    }
    S().quality = level;
    // Sent for each accepted call, even when the level is the one already set.
    Trace::Emit("render", {{"setting", "qualityLevel"}, {"value", level}});
}

float RenderSettings::ShadowDistance() { return S().shadowDistance; }

void RenderSettings::SetShadowDistance(float distance) {
    // The finite test is needed for NaN, for which `distance < 0` is false; 0 is allowed and turns
    // shadows off.
    if (!std::isfinite(distance) || distance < 0) {
        Log::Error("RenderSettings: shadow distance " + std::to_string(distance) + " is not a distance; kept " +
                   std::to_string(S().shadowDistance));
        return;
    }
    S().shadowDistance = distance;
    Trace::Emit("render", {{"setting", "shadowDistance"}, {"value", distance}});
}

int RenderSettings::TargetFrameRate() { return S().targetFrameRate; }

void RenderSettings::SetTargetFrameRate(int fps) {
    if (fps < 1 || fps > 1000) {
        Log::Error("RenderSettings: target frame rate " + std::to_string(fps) + " is outside 1..1000; kept " +
                   std::to_string(S().targetFrameRate));
        return;
    }
    S().targetFrameRate = fps;
    Trace::Emit("render", {{"setting", "targetFrameRate"}, {"value", fps}});
}

}  // namespace dl
