// The car's visible motion each driving frame: body roll, front-wheel steering,
// monster-wheel spin, tire smoke on and off, and one skid-mark point per wheel.
// Called from the driving step (and SetTireSmokers for garage cars); nothing here
// allocates once lastSkid and lastPositions have their size.
#include <cmath>

#include "engine/core/World.h"
#include "game/car/CarController3.h"
#include "game/core/GameData.h"
#include "game/effects/SkidMarks.h"

void CarController3::UpdateBodyTilt(bool turningleft, bool turningright) {
    const float rate = CarBodyTiltRate * 60.0f * GetWorld().DeltaTime();
    if (CarBody) {
        if (turningleft) {
            if (CurrentBodyTilt < MaxBodyTilt) {
                CurrentBodyTilt = std::min(CurrentBodyTilt + rate, MaxBodyTilt);
                ChangeBodyTilt(CurrentBodyTilt);
            }
        } else if (turningright) {
            if (CurrentBodyTilt > -MaxBodyTilt) {
                CurrentBodyTilt = std::max(CurrentBodyTilt - rate, -MaxBodyTilt);
                ChangeBodyTilt(CurrentBodyTilt);
            }
        } else {
            // Back to level from either side; the clamps keep it from swinging past 0.
            if (CurrentBodyTilt < 0) {
                CurrentBodyTilt = std::min(CurrentBodyTilt + rate, 0.0f);
                ChangeBodyTilt(CurrentBodyTilt);
            }
            if (CurrentBodyTilt > 0) {
                CurrentBodyTilt = std::max(CurrentBodyTilt - rate, 0.0f);
                ChangeBodyTilt(CurrentBodyTilt);
            }
        }
    }
    UpdateFrontWheels(turningleft, turningright);
}

void CarController3::UpdateFrontWheels(bool turningleft, bool turningright) {
    const float step = frontWheelAngleChangeSpeed;
    const float lock = frontWheelAngleMax;
    // The shared angle moves once per wheel: each wheel shows the value reached at its
    // turn. prevState is still last frame's, so a fresh press resets every wheel to lock.
    for (const dl::Ref<dl::SceneObject>& wheel : FrontWheels) {
        if (turningleft) {
            if (prevState != InputState::TurningLeft) frontWheelsAngle = -lock;
            frontWheelsAngle = std::min(frontWheelsAngle + step, lock);
        } else if (turningright) {
            if (prevState != InputState::TurningRight) frontWheelsAngle = lock;
            frontWheelsAngle = std::max(frontWheelsAngle - step, -lock);
        } else if (frontWheelsAngle > 0) {
            frontWheelsAngle = std::max(frontWheelsAngle - step, 0.0f);
        } else if (frontWheelsAngle < 0) {
            frontWheelsAngle = std::min(frontWheelsAngle + step, 0.0f);
        }
        if (dl::SceneObject* w = wheel.Get()) w->transform.SetLocalEulerAngles({0, frontWheelsAngle, 0});
    }
}

void CarController3::ChangeBodyTilt(float aCurrentBodyTilt) {
    dl::SceneObject* body = CarBody.Get();
    if (!body) return;
    const dl::Vec3 e = body->transform.LocalEulerAngles();
    // The roll axis depends on the yaw the body model is mounted at.
    if (std::fabs(e.y - 90.0f) < 0.1f)
        body->transform.SetLocalEulerAngles({-aCurrentBodyTilt, e.y, e.z});
    else if (std::fabs(e.y - 180.0f) < 0.1f)
        body->transform.SetLocalEulerAngles({e.x, e.y, -aCurrentBodyTilt});
    else
        body->transform.SetLocalEulerAngles({e.x, e.y, aCurrentBodyTilt});
}

bool CarController3::UpdateMonsterWheelTurning() {
    const GameData* game = GameData::data;
    if (MonsterWheels.empty() || !game || game->gameState != GameState::Playing) return false;
    bool turned = false;
    for (const dl::Ref<dl::SceneObject>& ref : MonsterWheels) {
        dl::SceneObject* wheel = ref.Get();
        if (!wheel) continue;
        dl::Transform& t = wheel->transform;
        const dl::Vec3 e = t.LocalEulerAngles();
        // A fixed amount per frame, in proportion to the straight-line speed.
        const float spin = (t.LocalPosition().x < 0 ? -3.0f : 3.0f) * mSpeed;
        // Kept within one turn so the angle never loses float precision.
        t.SetLocalEulerAngles({e.x, e.y, std::fmod(e.z + spin, 360.0f)});
        turned = true;
    }
    return turned;
}

void CarController3::SetTireSmokers() {
    const GameData* game = GameData::data;
    const bool playing = game && game->gameState == GameState::Playing;
    if (!playing || amIGalleryCar) {
        for (const dl::Ref<dl::SceneObject>& ref : TireSmokers)
            if (dl::SceneObject* s = ref.Get(); s && s->ActiveSelf()) s->SetActive(false);
    } else if (game->carHealth > 0) {
        for (const dl::Ref<dl::SceneObject>& ref : TireSmokers)
            if (dl::SceneObject* s = ref.Get(); s && !s->ActiveSelf()) s->SetActive(true);
    }
}

void CarController3::DrawSkidMarks() {
    // Sized once; only a change of the wheel list costs an allocation.
    if (lastSkid.size() != Wheels.size()) lastSkid.resize(Wheels.size(), -1);
    if (BetterSkidmarkTest && lastPositions.size() != Wheels.size()) {
        lastPositions.resize(Wheels.size());
        for (size_t i = 0; i < Wheels.size(); ++i)
            if (dl::SceneObject* w = Wheels[i].Get()) lastPositions[i] = w->transform.Position();
    }
    const GameData* game = GameData::data;
    const bool standRisen = game && game->celebrationStandHasRisen;
    SkidMarks* marks = skid.Get();
    const float follow = std::min(1.0f, SkidmarkLerpingSpeed * GetWorld().DeltaTime());
    for (size_t i = 0; i < Wheels.size(); ++i) {
        if (standRisen) {
            lastSkid[i] = -1;
            continue;
        }
        dl::SceneObject* wheel = Wheels[i].Get();
        if (!wheel || !marks) continue;
        const dl::Vec3 p = wheel->transform.Position();
        dl::Vec3 point = p;
        if (BetterSkidmarkTest) {
            // The trail lags behind the wheel; the temporary quad bridges the gap.
            const dl::Vec3 q = lastPositions[i] + (p - lastPositions[i]) * follow;
            marks->DrawTempSkidmark(static_cast<int>(i), q, p);
            lastPositions[i] = q;
            point = q;
        }
        lastSkid[i] = marks->AddSkidMark(point, dl::Vec3::Up(), 1.0f, lastSkid[i]);
    }
}
