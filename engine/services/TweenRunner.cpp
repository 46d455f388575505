/*
 * Moves or scales objects over time by working out each frame's value from the start value and the
 * elapsed World time, so no error builds up between frames. A start call checks its arguments,
 * removes the tween it replaces, records the start value and hands over to Add, which stamps id,
 * seed and time. Tick then walks the list, writes values through ScaleAt or Eased and drops what
 * has ended. For scale tweens the old one must be ended before the current scale is read.
 */
#include "engine/services/TweenRunner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace dl {
namespace {
// A tween ends on the frame whose clock reaches its length, despite float sums.
constexpr double kClockSlack = 1e-5;

// Equal inputs give equal outputs, so a run that starts its tweens in the same order repeats its
// jolts. Unsigned overflow wraps and is relied on.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// A value in [-1, 1] fixed by the tween, its loop, the jolt and the axis.
float Noise(std::uint64_t seed, std::uint64_t loop, std::uint64_t jolt, std::uint64_t axis) {
    // The axis stays below 4, so jolt * 4 + axis keeps the pairs apart: jolt 1, axis 2 gives 6 and
    // jolt 2, axis 0 gives 8.
    const std::uint64_t h = Mix(seed ^ Mix(loop * 0x100000001b3ull ^ Mix(jolt * 4 + axis)));
    // The shift leaves 24 bits, which a float holds exactly: 0 maps to -1 and 2^23 to 0.
    return static_cast<float>(h >> 40) / static_cast<float>(1u << 23) - 1.0f;
}

Vec3 JoltAt(std::uint64_t seed, std::uint64_t loop, long long jolt, long long count) {
    if (jolt <= 0 || jolt >= count) return {};  // every loop starts and ends at rest
    return {Noise(seed, loop, jolt, 0), Noise(seed, loop, jolt, 1), Noise(seed, loop, jolt, 2)};
}

float Eased(Ease ease, float p) {
    switch (ease) {
        // Fast at first, slow at the end: p = 0.5 gives 1 - 0.25 = 0.75.
        case Ease::QuadOut: return 1.0f - (1.0f - p) * (1.0f - p);
        default: return p;
    }
}

bool CheckStart(SceneObject* object, float duration, const char* what) {
    if (!object) {
        Log::Error(std::string("tweens: ") + what + " without an object; nothing moves");
        return false;
    }
    // NaN would slip past the callers' `duration <= 0` tests, since comparisons with it are false.
    // Zero and negative lengths pass here and are left to the caller.
    if (!std::isfinite(duration)) {
        Log::Error(std::string("tweens: ") + what + " on \"" + object->Name() +
                   "\" with a duration that is not a number; nothing moves");
        return false;
    }
    return true;
}
}  // namespace

TweenId TweenRunner::Add(Tween tween) {
    tween.id = nextId_++;
    // 0 is the "not started" answer, so the counter skips it when it wraps.
    if (nextId_ == 0) nextId_ = 1;
    tween.seed = Mix(tween.id);
    tween.startTime = tween.object->GetWorld().Time();
    tweens_.push_back(tween);
    return tween.id;
}

// One match is enough, because both scale starters call this before they add. The return is also
// required: erase has invalidated the iterator.
void TweenRunner::EndScaleTween(SceneObject& object) {
    for (auto it = tweens_.begin(); it != tweens_.end(); ++it)
        if (it->kind != Kind::Move && it->object.Get() == &object) {
            object.transform.SetLocalScale(it->from);
            tweens_.erase(it);
            return;
        }
}

TweenId TweenRunner::ShakeScale(SceneObject* object, float duration, Vec3 strength, int vibrato, int loops) {
    // Refused before EndScaleTween, so a rejected call leaves a running tween alone. A zero length
    // would be a divisor in ScaleAt.
    if (!CheckStart(object, duration, "ShakeScale") || duration <= 0 || loops == 0) return 0;
    EndScaleTween(*object);
    Tween t;
    t.kind = Kind::Shake;
    t.object = object;
    t.duration = duration;
    t.loops = loops < 0 ? kLoopForever : loops;
    t.from = object->transform.LocalScale();
    t.amount = strength;
    t.vibrato = vibrato < 1 ? 1 : vibrato;
    return Add(t);
}

TweenId TweenRunner::PunchScale(SceneObject* object, Vec3 punch, float duration, int vibrato, float elasticity,
                                int loops) {
    if (!CheckStart(object, duration, "PunchScale") || duration <= 0 || loops == 0) return 0;
    EndScaleTween(*object);
    Tween t;
    t.kind = Kind::Punch;
    t.object = object;
    t.duration = duration;
    t.loops = loops < 0 ? kLoopForever : loops;
    t.from = object->transform.LocalScale();
    t.amount = punch;
    t.vibrato = vibrato < 1 ? 1 : vibrato;
    t.elasticity = std::isfinite(elasticity) ? Clamp01(elasticity) : 1.0f;
    return Add(t);
}

TweenId TweenRunner::MoveTo(SceneObject* object, Vec3 worldPosition, float duration, Ease ease) {
    if (!CheckStart(object, duration, "MoveTo")) return 0;
    // Done before the duration test, so an immediate jump also cancels the running move, which
    // would otherwise pull the object back on the next Tick.
    std::erase_if(tweens_, [object](const Tween& t) { return t.kind == Kind::Move && t.object.Get() == object; });
    if (duration <= 0) {
        object->transform.SetPosition(worldPosition);
        return 0;
    }
    Tween t;
    t.kind = Kind::Move;
    t.object = object;
    t.duration = duration;
    t.from = object->transform.Position();
    t.amount = worldPosition;
    t.ease = ease;
    return Add(t);
}

void TweenRunner::StopAll() { tweens_.clear(); }

void TweenRunner::StopAll(SceneObject* object) {
    std::erase_if(tweens_, [object](const Tween& t) { return t.object.Get() == object; });
}

bool TweenRunner::IsRunning(TweenId id) const {
    if (id == 0) return false;
    for (const Tween& t : tweens_)
        if (t.id == id) return static_cast<bool>(t.object);
    return false;
}

Vec3 TweenRunner::ScaleAt(const Tween& t, double elapsed) {
    // 2.5 s into loops of 1 s gives loop 2 and p = 0.5. The split is done in double so that
    // long-running loops keep their precision.
    const double loop = std::floor(elapsed / t.duration);
    const float p = static_cast<float>((elapsed - loop * t.duration) / t.duration);
    if (t.kind == Kind::Shake) {
        // Jolts are per second here: 10 a second for 0.25 s is 2.5, rounded to 3 stretches. At
        // least one keeps very short shakes valid.
        const long long count = std::max(1L, std::lround(t.vibrato * t.duration));
        const float u = p * static_cast<float>(count);
        const long long jolt = static_cast<long long>(u);
        const float f = u - static_cast<float>(jolt);
        const auto loopIndex = static_cast<std::uint64_t>(loop);
        Vec3 a = JoltAt(t.seed, loopIndex, jolt, count), b = JoltAt(t.seed, loopIndex, jolt + 1, count);
        // Glides from jolt to jolt while (1 - p) fades the whole. With count 5 and p = 0.5, u is
        // 2.5: halfway between jolts 2 and 3, at half strength.
        Vec3 offset = (a + (b - a) * f) * (1.0f - p);
        return t.from + Vec3::Scale(t.amount, offset);
    }
    // Punch: swing k of n reaches (1 - k/n) of the punch, every other one backwards.
    const float n = static_cast<float>(t.vibrato);
    const float u = p * n;
    const float swing = std::floor(u);
    // The sine is zero where swings meet, so the drop in height causes no jump. With n = 4,
    // elasticity 0.5 and p = 0.375, u is 1.5: 0.75 * 1, then * -0.5 gives -0.375.
    float amplitude = (1.0f - swing / n) * std::sin(kPi * (u - swing));
    if (static_cast<long long>(swing) % 2 == 1) amplitude *= -t.elasticity;
    return t.from + t.amount * amplitude;
}

void TweenRunner::Tick(World& world) {
    const double now = world.Time();
    std::size_t keep = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        // A reference into the vector, so nothing called in this loop may start or stop a tween.
        Tween& t = tweens_[i];
        SceneObject* object = t.object.Get();
        if (!object) continue;  // destroyed: the tween ends with it
        bool done = false;
        // Tweens of another World's objects are kept untouched until that World is ticked.
        if (&object->GetWorld() == &world) {
            const double elapsed = std::max(0.0, now - t.startTime);
            done = t.loops != kLoopForever && elapsed + kClockSlack >= static_cast<double>(t.duration) * t.loops;
            if (t.kind == Kind::Move) {
                const float p = done ? 1.0f : static_cast<float>(elapsed / t.duration);
                object->transform.SetPosition(done ? t.amount : t.from + (t.amount - t.from) * Eased(t.ease, p));
            } else {
                // The last frame writes the stored start scale itself, so no rounding is left
                // behind.
                object->transform.SetLocalScale(done ? t.from : ScaleAt(t, elapsed));
            }
        }
        if (!done) {
            // Survivors slide down over ended entries in their old order; the guard avoids moving
            // an entry onto itself.
            if (keep != i) tweens_[keep] = std::move(t);
            ++keep;
        }
    }
    tweens_.resize(keep);
}

}  // namespace dl
