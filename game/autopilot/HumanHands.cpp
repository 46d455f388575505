#include "game/autopilot/HumanHands.h"

#include <limits>

namespace {
constexpr float kOpen = std::numeric_limits<float>::infinity();
}

float HumanHands::Jitter() { return timingSigma * error_(rng_); }

void HumanHands::Decide(float now, Steer steer) {
    if (steer == decided_) return;
    const float at = now + reaction;
    decisions_.push_back({at, steer});
    // The hold being let go ends with its own error; the new one starts with another.
    for (Hold& h : holds_)
        if (h.end == kOpen) h.end = at + Jitter();
    if (steer != Steer::None) holds_.push_back({steer, at + Jitter(), kOpen});
    decided_ = steer;
}

void HumanHands::Held(float now, float frame, bool& left, bool& right) {
    left = right = false;
    const float frameEnd = now + frame;
    for (Hold& h : holds_) {
        // Down for this frame if the press falls before its end and the release after
        // its start; a tap (released before it was pressed) counts on its first frame.
        const bool tap = h.end <= h.start;
        const bool down = tap ? (!h.seen && h.start < frameEnd) : (h.start < frameEnd && h.end > now);
        if (!down) continue;
        h.seen = true;
        (h.side == Steer::Left ? left : right) = true;
    }
    while (!holds_.empty() && holds_.front().end != kOpen &&
           (holds_.front().end <= holds_.front().start ? holds_.front().seen : holds_.front().end <= now))
        holds_.pop_front();
    while (decisions_.size() > 1 && decisions_[1].at <= now) decisions_.pop_front();
}

HumanHands::Steer HumanHands::Intended(float t) const {
    // The front decision is the one in force now (Held drops those it replaced); before
    // the first decision of all, nothing is held.
    Steer s = Steer::None;
    for (const Decision& d : decisions_) {
        if (d.at > t) break;
        s = d.steer;
    }
    return s;
}

void HumanHands::Reset() {
    holds_.clear();
    decisions_.clear();
    decided_ = Steer::None;
}
