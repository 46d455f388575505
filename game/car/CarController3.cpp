// The car's accessors, its wake and start set-up, and the per-frame driving step.
// The step works on the cached mPosition / mForward and writes the transform's
// position and facing at most once each per frame; it allocates nothing.
#include "game/car/CarController3.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/audio/SoundController.h"
#include "game/car/CarGameCalls.h"
#include "game/car/Helpers.h"
#include "game/core/GameData.h"
#include "game/effects/SkidMarks.h"

namespace {
constexpr float kZeroDirectionSqr = 1e-10f;
// cos 55°: a facing change larger than this in one write is reported.
const float kCosLargestTurn = std::cos(55.0f * dl::kDeg2Rad);

bool IsWinState(GameState s) { return s == GameState::Success || s == GameState::StageSuccess; }
}  // namespace

dl::Transform& CarController3::ThisTransform() {
    if (!mThisTransform) {
        mThisTransform = &GetTransform();
        mPosition = mThisTransform->Position();
        mForward = mThisTransform->Forward();
        mRotation = mForward;
    }
    return *mThisTransform;
}

void CarController3::SetPosition(dl::Vec3 position) {
    ThisTransform().SetPosition(position);
    mPosition = position;
}

dl::Vec3 CarController3::Forward() {
    if (mForward.SqrMagnitude() < kZeroDirectionSqr) mForward = ThisTransform().Forward();
    return mForward;
}

float CarController3::Speed() {
    const dl::Input& input = dl::Input::Get();
    if (input.ActionHeld(dl::Action::DriftLeft) || input.ActionHeld(dl::Action::DriftRight)) {
        mSpeed = MaxSpeed * SpeedFactorAfterDrift;
    } else {
        mSpeed = std::min(MaxSpeed, mSpeed + MaxSpeed * GetWorld().DeltaTime() / AcclerationTimeToMaxSpeed);
    }
    return mSpeed;
}

dl::Vec3 CarController3::Rotation() {
    if (mRotation.SqrMagnitude() < kZeroDirectionSqr) mRotation = ThisTransform().Forward();
    return mRotation;
}

void CarController3::SetRotation(dl::Vec3 direction) {
    mRotation = direction;
    dl::Transform& t = ThisTransform();
    const dl::Vec3 current = t.Forward();
    const float lengths = std::sqrt(current.SqrMagnitude() * direction.SqrMagnitude());
    if (lengths > 1e-15f && dl::Vec3::Dot(current, direction) / lengths < kCosLargestTurn) dl::Log::Error("???");
    // A direction with no length has no facing to take; the car keeps the one it has.
    if (direction.SqrMagnitude() < kZeroDirectionSqr) return;
    t.SetRotation(dl::Quat::LookRotation(direction, dl::Vec3::Up()));
}

void CarController3::Wake() {
    ThisTransform();
    Speed();
    skid = SkidMarks::Instance;
    lastSkid.assign(Wheels.size(), -1);
    TireSmokers.clear();
    std::vector<dl::SceneObject*> smokers;
    GetWorld().FindAllWithTag("tiresmoke", smokers);
    for (dl::SceneObject* s : smokers) TireSmokers.emplace_back(s);
}

void CarController3::FrameStep() {
    // 1-3: who drives.
    if (amIGalleryCar) {
        SetTireSmokers();
        return;
    }
    GameData* game = GameData::data;
    if (!game || game->currentCar.Get() != &Object()) return;
    SetTireSmokers();

    // 4-5: the steering flags; a press readies the game or starts play.
    bool left = game->IsTurningLeft();
    bool right = game->IsTurningRight();
    if (left || right) {
        if (game->gameState == GameState::ReadyToPlay) {
            game->ChangeGameState(GameState::Playing);
            successBehaviourStarted = false;
        }
        if (game->gameState == GameState::MainMenu) game->ChangeGameState(GameState::ReadyToPlay);
    }

    // 6-7: only a live car in a driving state moves.
    if (game->carHealth <= 0) return;
    const GameState state = game->gameState;
    const bool drives = state == GameState::Playing || state == GameState::Success ||
                        (state == GameState::StageSuccess && car_game::IsLoadedStageComplete(*game));
    if (!drives) return;

    const float dt = GetWorld().DeltaTime();
    ThisTransform();
    const float speed = Speed();
    UpdateMonsterWheelTurning();

    // 9: burning costs a fixed amount per frame.
    if (amIOnFire && game->gameState == GameState::Playing) {
        game->carHealth -= 0.001f;
        if (game->carHealth <= 0) {
            game->carHealth = 0;
            DestroyCar(nullptr);
        }
    }
    driftTimer += dt;
    UpdateBodyTilt(left, right);

    // 12: after a win the car keeps drifting on its side and coasts to a halt.
    float fade = 1;
    if (IsWinState(game->gameState)) {
        if (!successBehaviourStarted) {
            successTimer = 0;
            successBehaviourStarted = true;
            turnLeftAfterSuccess = left;
        }
        successTimer += dt;
        fade = 1 - dl::Clamp01(successTimer / TimeToMoveAfterSuccess);
        left = turnLeftAfterSuccess;
        right = !turnLeftAfterSuccess;
        if (!successCelebrationStarted && fade <= 0.1f && game->gameState == GameState::Success) {
            successCelebrationStarted = true;
            car_game::LaunchCarCelebration(*game);
        }
    }

    const float oldAngle = angle;
    float r = 0;

    // 14: the initial drift, which may be restarted early in the car's life.
    bool initialDrift = true;
    if (!doingInitDrifting) {
        if ((left || right) && driftTimer < 0.25f * InitDriftingLenghtInSeconds) {
            doingInitDrifting = true;
            initDriftDirection = InputState::None;
            initDriftingTimer = driftTimer * 3;
        } else {
            initialDrift = false;
        }
    }
    if (initialDrift) {
        if (!InitDriftingEnabled) doingInitDrifting = false;
        initDriftingTimer += dt;
        if (initDriftDirection == InputState::TurningLeft && !left) doingInitDrifting = false;
        if (initDriftDirection == InputState::None) {
            if (left)
                initDriftDirection = InputState::TurningLeft;
            else if (right)
                initDriftDirection = InputState::TurningRight;
            else
                doingInitDrifting = false;
        }
        if (initDriftDirection == InputState::TurningRight && !right) doingInitDrifting = false;
        if (initDriftingTimer >= InitDriftingLenghtInSeconds) doingInitDrifting = false;
        initialDrift = doingInitDrifting;
        if (initialDrift) {
            const float t = dl::Clamp01(initDriftingTimer / InitDriftingLenghtInSeconds);
            const float k = dl::Lerp(InitDriftInitialSpeed, 1, t);
            if (left)
                angle = std::min(MaxAngle, angle + k * dt * TurningSpeed);
            else
                angle = std::max(-MaxAngle, angle - k * dt * TurningSpeed);
            r = dl::Lerp(InitDriftingRadius, MinRadius, t);
        }
    }

    // 15: steering, when no initial drift ran.
    if (!initialDrift) {
        bool newInput = false;
        if (left) {
            newInput = prevState != InputState::TurningLeft;
            prevState = InputState::TurningLeft;
            const float f = angle < 0 ? OppositeFactor : 1;
            angle = std::min(MaxAngle, angle + f * dt * TurningSpeed);
        } else if (right) {
            newInput = prevState != InputState::TurningRight;
            prevState = InputState::TurningRight;
            const float f = angle > 0 ? OppositeFactor : 1;
            angle = std::max(-MaxAngle, angle - f * dt * TurningSpeed);
        }
        ::SoundController* sound = game->SoundController.Get();
        if (left || right) {
            if (newInput && !IsWinState(game->gameState) && sound) {
                sound->PlaySkidSound();
                sound->PlayEngineSound(0);
            }
        } else {
            if (prevState != InputState::None) {
                if (!IsWinState(game->gameState) && sound) {
                    sound->StopSkidSound();
                    sound->PlayEngineLowGasSound(0);
                }
                prevState = InputState::None;
            }
            const float step = dt * StraighteningSpeed;
            const float move = std::min(std::fabs(angle), step);
            angle += angle > 0 ? -move : move;
            if (std::fabs(angle) < MinAngleRequiredToDrift) {
                angle = 0;
                driftCircleCenter.reset();
            }
        }
        r = 0;
    }

    // 16: a change of side always starts a new circle.
    if (!Helpers::IsSameSign(angle, oldAngle)) driftCircleCenter.reset();
    const float s = dl::Sign(angle);

    // 17: motion on the circle, or straight ahead.
    if (std::fabs(angle) > MinAngleRequiredToDrift) {
        if (!initialDrift) r = dl::Lerp(MaxRadius, MinRadius, std::fabs(angle) / MaxAngle);
        if (r > 0) {
            dl::Vec3 centre;
            bool eased = false;
            if (!driftCircleCenter) {
                centre = mPosition + Helpers::Rotate(Forward(), s * 90) * r;
            } else {
                centre = *driftCircleCenter;
                if (!initialDrift) {
                    const float d = dl::Vec3::Distance(centre, mPosition);
                    if (InitDriftingEnabled && std::fabs(r - d) > 4 && driftTimer < 1) {
                        r = d + dt * TurningSpeed * tee * dl::Sign(r - d);
                        eased = true;
                    }
                }
                centre = mPosition + (centre - mPosition).Normalized() * r;
            }
            driftCircleCenter = centre;
            float b = dl::Lerp(1, RadiusBoost, dl::Clamp01((r - MinRadius) / (MaxRadius - MinRadius)));
            if (initialDrift) b = dl::Lerp(0.2f, 1, dl::Clamp01(initDriftingTimer / InitDriftingLenghtInSeconds));
            if (DrawDebug) DebugDrawCircleLines(centre, r, eased);
            if (successCelebrationStarted) {
                DrawSkidMarks();
                return;
            }
            // The turn is in degrees, so the speed along the circle does not depend on r.
            SetPosition(Helpers::RotateAroundPivot(mPosition, centre, s * fade * b * RotatingSpeed * dt / r));
            SetForward(Helpers::Rotate((centre - mPosition).Normalized(), -s * 90));
        } else {
            // A radius of zero or less (a zero frame time at the start of the initial
            // drift, or such tuning) has no circle to run on: the car holds its place.
            driftCircleCenter.reset();
            if (successCelebrationStarted) {
                DrawSkidMarks();
                return;
            }
        }
    } else {
        if (successCelebrationStarted) {
            DrawSkidMarks();
            return;
        }
        SetPosition(mPosition + Forward().Normalized() * speed * dt);
    }

    // 18: the body points `angle` degrees into the turn from the travel direction.
    SetRotation(Helpers::Rotate(Forward(), angle));
    DrawSkidMarks();
}
