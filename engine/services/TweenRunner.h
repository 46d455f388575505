// The tween service: tweens advanced by Services::Tick once a frame, after the
// World's frame step, from the World's clock (elapsed = World time − time at the
// start), so a run with a fixed frame time repeats exactly. A tween started in a
// frame shows its first change on the next one.
// One scale tween and one move per object: a new scale tween first puts the scale
// back where the running one started, so repeated shakes never creep; a new move
// takes over from wherever the running one had got to.
#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/services/FrameDriven.h"
#include "engine/services/TweenService.h"

namespace dl {

class TweenRunner : public TweenService, public FrameDriven {
public:
    TweenId ShakeScale(SceneObject* object, float duration, Vec3 strength, int vibrato, int loops) override;
    TweenId PunchScale(SceneObject* object, Vec3 punch, float duration, int vibrato, float elasticity,
                       int loops) override;
    TweenId MoveTo(SceneObject* object, Vec3 worldPosition, float duration, Ease ease) override;
    void StopAll() override;
    void StopAll(SceneObject* object) override;
    bool IsRunning(TweenId id) const override;

    // Advances the tweens of objects in this World.
    void Tick(World& world) override;
    int RunningCount() const { return static_cast<int>(tweens_.size()); }

private:
    enum class Kind { Shake, Punch, Move };
    struct Tween {
        TweenId id = 0;
        Kind kind = Kind::Move;
        Ref<SceneObject> object;
        double startTime = 0;
        float duration = 0;
        int loops = 1;
        Vec3 from;    // scale at the start (shake, punch) or position at the start (move)
        Vec3 amount;  // strength, punch, or target position
        int vibrato = 10;
        float elasticity = 1;
        Ease ease = Ease::Linear;
        std::uint64_t seed = 0;
    };
    TweenId Add(Tween tween);
    void EndScaleTween(SceneObject& object);
    static Vec3 ScaleAt(const Tween& t, double elapsed);

    std::vector<Tween> tweens_;
    TweenId nextId_ = 1;
};

}  // namespace dl
