/*
 * Feeds frame intervals into a sliding window and moves one step along a ladder of quality levels
 * when the window's 90th percentile crosses a threshold. AddFrame decides; Change makes the move
 * and empties the window, so frames from before it have no say in the next decision. The ladder is
 * built in the constructor and again when the floor changes, and must not be empty, since Level
 * indexes it unchecked.
 */
#include "engine/render/QualityStep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace dl {
namespace {
constexpr float kScales[] = {1.0f, 0.85f, 0.7f, 0.6f, 0.5f};
constexpr float kSame = 1e-3f;

std::string Ms(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", ms);
    return text;
}

std::string Scale(float s) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", s);
    return text;
}
}  // namespace

QualityStep::QualityStep(Options options) : o_(options), raiseAfter_(options.raiseAfterSeconds) { BuildLadder(); }

void QualityStep::BuildLadder() {
    ladder_.clear();
    for (float s : kScales) {
        const float scale = std::max(s, floor_);
        // A scale raised to the floor is added once: with a floor of 0.65 the scales are 1, 0.85,
        // 0.7 and 0.65, as 0.6 and 0.5 both become 0.65.
        if (ladder_.empty() || ladder_.back().sceneScale - scale > kSame) ladder_.push_back({scale, 1});
    }
    const float lowest = ladder_.back().sceneScale;
    ladder_.push_back({lowest, 0.5f});
    ladder_.push_back({lowest, 0});
}

void QualityStep::SetSceneScaleFloor(float floor) {
    if (!std::isfinite(floor)) return;
    floor = std::clamp(floor, 0.05f, 1.0f);
    if (std::fabs(floor - floor_) < kSame) return;
    // A copy, because BuildLadder clears the vector that Level refers into.
    const QualityLevel was = Level();
    floor_ = floor;
    BuildLadder();
    // The best step that is no better than the one in use (a scale now under the
    // floor is drawn at the floor).
    step_ = Steps() - 1;
    for (int i = 0; i < Steps(); ++i) {
        if (ladder_[i].sceneScale <= std::max(was.sceneScale, floor_) + kSame && ladder_[i].shadowScale <= was.shadowScale + kSame) {
            step_ = i;
            break;
        }
    }
}

void QualityStep::SetBudgetMs(double ms) {
    if (std::isfinite(ms) && ms > 0) o_.budgetMs = ms;
}

double QualityStep::WindowP90() const {
    std::vector<double> sorted(window_.begin(), window_.end());
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank, counted from 1: 25 frames give ceil(22.5) = 23, so index 22.
    const std::size_t rank = static_cast<std::size_t>(std::ceil(0.9 * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

bool QualityStep::AddFrame(double ms) {
    if (!std::isfinite(ms) || ms <= 0 || ms > o_.stallMs) return false;
    window_.push_back(ms);
    windowMs_ += ms;
    const double span = o_.windowSeconds * 1000.0;
    // Drops the oldest frame only while the rest still fill the span, so a full window stays full:
    // at 1020 ms a 16 ms front goes, leaving 1004, and the next stays.
    while (windowMs_ - window_.front() >= span) {
        windowMs_ -= window_.front();
        window_.pop_front();
    }
    if (sinceRaiseMs_ >= 0) {
        sinceRaiseMs_ += ms;
        if (sinceRaiseMs_ > o_.probeSeconds * 1000.0) {  // the step up held
            sinceRaiseMs_ = -1;
            raiseAfter_ = o_.raiseAfterSeconds;
        }
    }
    if (windowMs_ < span) return false;  // not yet a whole second at this step
    const double p90 = WindowP90();
    if (p90 > o_.budgetMs * o_.slowFactor) {
        quickMs_ = 0;
        if (step_ + 1 >= Steps()) return false;
        // Slow again while on probation: the wait doubles from 3 s to 6, 12 and so on up to 60.
        if (sinceRaiseMs_ >= 0) {
            raiseAfter_ = std::min(raiseAfter_ * 2, o_.maxRaiseAfterSeconds);
            sinceRaiseMs_ = -1;
        }
        Change(step_ + 1, p90);
        return true;
    }
    if (p90 > o_.budgetMs * o_.quickFactor) {
        quickMs_ = 0;
        return false;
    }
    // Counting starts once the window is full, so with the default options a raise comes about 4 s
    // after the last change at the earliest.
    quickMs_ += ms;
    if (step_ == 0 || quickMs_ < raiseAfter_ * 1000.0) return false;
    Change(step_ - 1, p90);
    sinceRaiseMs_ = 0;
    return true;
}

void QualityStep::Change(int to, double p90) {
    const QualityLevel from = Level();
    const bool down = to > step_;
    step_ = to;
    const QualityLevel& now = Level();
    std::string what;
    if (std::fabs(now.sceneScale - from.sceneScale) > kSame) what = "scene scale " + Scale(now.sceneScale);
    if (std::fabs(now.shadowScale - from.shadowScale) > kSame) {
        if (!what.empty()) what += ", ";
        what += now.shadowScale <= 0 ? std::string("shadows off")
                                     : "shadows " + std::string(now.shadowScale < 1 ? "at half size" : "at full size");
    }
    lastChange_ = "quality: " + what + " (frames " + (down ? "slow" : "quick") +
                  ": p90 " + Ms(p90) + ", budget " + Ms(o_.budgetMs) + ")";
    window_.clear();
    windowMs_ = 0;
    quickMs_ = 0;
}

}  // namespace dl
