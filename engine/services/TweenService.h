// Tweens as the game uses them: shake or punch an object's scale, move an object
// to a world position over a duration, stop tweens. A tween whose object is
// destroyed ends quietly. Shakes and punches settle exactly on the scale they
// started from; a move ends exactly on its target. Reached through Services::Tweens().
#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace dl {

class SceneObject;

enum class Ease { Linear, QuadOut };

using TweenId = std::uint32_t;  // 0: no tween was started
constexpr int kLoopForever = -1;

class TweenService {
public:
    virtual ~TweenService() = default;

    // Random jolts of the scale up to `strength` on each axis, `vibrato` jolts a
    // second, fading out over `duration`; `loops` times, or until stopped.
    virtual TweenId ShakeScale(SceneObject* object, float duration, Vec3 strength, int vibrato = 10,
                               int loops = 1) = 0;
    // The scale swings out by `punch` and back, `vibrato` swings over `duration`,
    // each smaller than the last; `elasticity` (0..1) is how far a swing goes back
    // past the start.
    virtual TweenId PunchScale(SceneObject* object, Vec3 punch, float duration, int vibrato = 10,
                               float elasticity = 1, int loops = 1) = 0;
    virtual TweenId MoveTo(SceneObject* object, Vec3 worldPosition, float duration, Ease ease = Ease::Linear) = 0;

    // Stopping leaves every value where it is.
    virtual void StopAll() = 0;
    virtual void StopAll(SceneObject* object) = 0;
    virtual bool IsRunning(TweenId id) const = 0;
};

}  // namespace dl
