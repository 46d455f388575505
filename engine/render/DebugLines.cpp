/*
 * Stamps each line with the current World's time and frame and keeps it in a list held by the
 * current engine context. Recording also does the cleanup: the first line drawn in a frame drops
 * the expired ones.
 */
#include "engine/render/DebugLines.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/core/World.h"

namespace dl {
namespace {
struct Clock {
    double time = 0;
    long long frame = 0;
};
Clock Now() {
    World* w = World::CurrentOrNull();
    // With no World the clock stays at time 0, frame 0, so lines drawn then remain live.
    return w ? Clock{w->Time(), w->FrameCount()} : Clock{};
}
// A zero-duration line has until equal to now.time, so only the frame test keeps it; 0.5 s drawn
// at time 10 ends at 10.5.
bool Alive(const DebugLine& l, Clock now) { return l.frame == now.frame || l.until > now.time; }

struct Drawn {
    std::vector<DebugLine> lines;
    long long prunedFrame = -1;
};
Drawn& D() { return EngineContext::Current().Part<Drawn>(ContextSlot::DebugLines); }
std::vector<DebugLine>& Lines() { return D().lines; }
long long& PrunedFrame() { return D().prunedFrame; }
void Prune(Clock now) {
    auto& lines = Lines();
    lines.erase(std::remove_if(lines.begin(), lines.end(), [now](const DebugLine& l) { return !Alive(l, now); }),
                lines.end());
    PrunedFrame() = now.frame;
}
}  // namespace

void DebugLines::DrawLine(Vec3 start, Vec3 end, Color color, float duration) {
    Clock now = Now();
    if (PrunedFrame() != now.frame) Prune(now);  // once a frame, not per line
    auto& lines = Lines();
    // The oldest goes even if still live.
    if (lines.size() >= kMaxLines) lines.erase(lines.begin());
    // NaN, infinite and negative durations become 0.
    double d = std::isfinite(duration) && duration > 0 ? duration : 0;
    lines.push_back({start, end, color, now.time + d, now.frame});
}

void DebugLines::DrawRay(Vec3 start, Vec3 direction, Color color, float duration) {
    DrawLine(start, start + direction, color, duration);
}

// Filters without pruning, so Count may exceed what this returns.
void DebugLines::Live(std::vector<DebugLine>& out) {
    Clock now = Now();
    out.clear();
    for (const DebugLine& l : Lines())
        if (Alive(l, now)) out.push_back(l);
}

std::size_t DebugLines::Count() { return Lines().size(); }

void DebugLines::Clear() {
    Lines().clear();
    PrunedFrame() = -1;
}

}  // namespace dl
