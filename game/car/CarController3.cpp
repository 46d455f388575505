// The car's accessors, its wake and start set-up, and the per-frame driving step,
// one private step for each stage of it (who drives, the press that starts play,
// burning, win coasting, the initial drift, steering, motion, facing). The step
// works on the cached mPosition / mForward and writes the transform's position
// and facing at most once each per frame; it allocates nothing.
#include "game/car/CarController3.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/audio/SoundController.h"
#include "game/car/CarCollider.h"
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

void CarController3::LinkBody() {
    if (dl::SceneObject* body = CarBody.Get())
        if (auto* forwarder = body->GetComponent<CarCollider>()) forwarder->carController = this;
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
    GameData* game = DrivingGame();
    if (!game) return;
    DriveFrame frame{game->IsTurningLeft(), game->IsTurningRight()};
    StartPlayOnPress(*game, frame);
    if (!InDrivingState(*game)) return;

    frame.dt = GetWorld().DeltaTime();
    ThisTransform();
    frame.speed = Speed();
    UpdateMonsterWheelTurning();
    Burn(*game);
    driftTimer += frame.dt;
    UpdateBodyTilt(frame.left, frame.right);
    CoastAfterWin(*game, frame);

    const float oldAngle = angle;
    frame.initialDrift = RunInitialDrift(frame);
    if (!frame.initialDrift) Steer(*game, frame);
    // A change of side always starts a new circle.
    if (!Helpers::IsSameSign(angle, oldAngle)) driftCircleCenter.reset();
    if (Move(frame)) Face();
    DrawSkidMarks();
}

// Steps 1-3: who drives. A garage car only keeps its tyre smoke; any car but the
// current one does nothing.
GameData* CarController3::DrivingGame() {
    if (amIGalleryCar) {
        SetTireSmokers();
        return nullptr;
    }
    GameData* game = GameData::data;
    if (!game || game->currentCar.Get() != &Object()) return nullptr;
    SetTireSmokers();
    return game;
}

// Step 5: a press readies the game in the main menu or starts play once ready.
void CarController3::StartPlayOnPress(GameData& game, const DriveFrame& frame) {
    if (!frame.left && !frame.right) return;
    if (game.gameState == GameState::ReadyToPlay) {
        game.ChangeGameState(GameState::Playing);
        successBehaviourStarted = false;
    }
    if (game.gameState == GameState::MainMenu) game.ChangeGameState(GameState::ReadyToPlay);
}

// Steps 6-7: only a live car in a driving state moves.
bool CarController3::InDrivingState(const GameData& game) const {
    if (game.carHealth <= 0) return false;
    const GameState state = game.gameState;
    return state == GameState::Playing || state == GameState::Success ||
           (state == GameState::StageSuccess && car_game::IsLoadedStageComplete(game));
}

// Step 9: burning costs a fixed amount per frame.
void CarController3::Burn(GameData& game) {
    if (!amIOnFire || game.gameState != GameState::Playing) return;
    game.carHealth -= 0.001f;
    if (game.carHealth <= 0) {
        game.carHealth = 0;
        DestroyCar(nullptr);
    }
}

// Step 12: after a win the car keeps drifting on its side and coasts to a halt;
// the celebration starts once the coasting has nearly stopped.
void CarController3::CoastAfterWin(GameData& game, DriveFrame& frame) {
    if (!IsWinState(game.gameState)) return;
    if (!successBehaviourStarted) {
        successTimer = 0;
        successBehaviourStarted = true;
        turnLeftAfterSuccess = frame.left;
    }
    successTimer += frame.dt;
    frame.fade = 1 - dl::Clamp01(successTimer / TimeToMoveAfterSuccess);
    frame.left = turnLeftAfterSuccess;
    frame.right = !turnLeftAfterSuccess;
    if (!successCelebrationStarted && frame.fade <= 0.1f && game.gameState == GameState::Success) {
        successCelebrationStarted = true;
        car_game::LaunchCarCelebration(game);
    }
}

// Step 14: the initial drift, which may be restarted early in the car's life. True
// when it ran this frame (it then set the angle and the radius).
bool CarController3::RunInitialDrift(DriveFrame& frame) {
    const bool left = frame.left, right = frame.right;
    if (!doingInitDrifting) {
        if (!(left || right) || driftTimer >= 0.25f * InitDriftingLenghtInSeconds) return false;
        doingInitDrifting = true;
        initDriftDirection = InputState::None;
        initDriftingTimer = driftTimer * 3;
    }
    if (!InitDriftingEnabled) doingInitDrifting = false;
    initDriftingTimer += frame.dt;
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
    if (!doingInitDrifting) return false;
    const float t = dl::Clamp01(initDriftingTimer / InitDriftingLenghtInSeconds);
    const float k = dl::Lerp(InitDriftInitialSpeed, 1, t);
    if (left)
        angle = std::min(MaxAngle, angle + k * frame.dt * TurningSpeed);
    else
        angle = std::max(-MaxAngle, angle - k * frame.dt * TurningSpeed);
    frame.radius = dl::Lerp(InitDriftingRadius, MinRadius, t);
    return true;
}

// Step 15: steering, when no initial drift ran. A held side grows the angle (faster
// against the current side); with none held it straightens. A new press starts
// the skid and full throttle, a release goes back to low throttle.
void CarController3::Steer(GameData& game, DriveFrame& frame) {
    const float dt = frame.dt;
    bool newInput = false;
    if (frame.left) {
        newInput = prevState != InputState::TurningLeft;
        prevState = InputState::TurningLeft;
        const float f = angle < 0 ? OppositeFactor : 1;
        angle = std::min(MaxAngle, angle + f * dt * TurningSpeed);
    } else if (frame.right) {
        newInput = prevState != InputState::TurningRight;
        prevState = InputState::TurningRight;
        const float f = angle > 0 ? OppositeFactor : 1;
        angle = std::max(-MaxAngle, angle - f * dt * TurningSpeed);
    }
    ::SoundController* sound = game.SoundController.Get();
    if (frame.left || frame.right) {
        if (newInput && !IsWinState(game.gameState) && sound) {
            sound->PlaySkidSound();
            sound->PlayEngineSound(0);
        }
    } else {
        if (prevState != InputState::None) {
            if (!IsWinState(game.gameState) && sound) {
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
    frame.radius = 0;
}

// Step 17: on the circle while the angle is above the drift threshold, else
// straight ahead. False when the celebration holds the car still: it then keeps
// its place and its facing.
bool CarController3::Move(DriveFrame& frame) {
    if (std::fabs(angle) > MinAngleRequiredToDrift) return MoveOnCircle(frame);
    if (successCelebrationStarted) return false;
    SetPosition(mPosition + Forward().Normalized() * frame.speed * frame.dt);
    return true;
}

bool CarController3::MoveOnCircle(DriveFrame& frame) {
    const float dt = frame.dt;
    const float s = dl::Sign(angle);
    float r = frame.radius;
    if (!frame.initialDrift) r = dl::Lerp(MaxRadius, MinRadius, std::fabs(angle) / MaxAngle);
    if (r <= 0) {
        // A radius of zero or less (a zero frame time at the start of the initial
        // drift, or such tuning) has no circle to run on: the car holds its place.
        driftCircleCenter.reset();
        return !successCelebrationStarted;
    }
    dl::Vec3 centre;
    bool eased = false;
    if (!driftCircleCenter) {
        centre = mPosition + Helpers::Rotate(Forward(), s * 90) * r;
    } else {
        centre = *driftCircleCenter;
        if (!frame.initialDrift) {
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
    if (frame.initialDrift) b = dl::Lerp(0.2f, 1, dl::Clamp01(initDriftingTimer / InitDriftingLenghtInSeconds));
    if (DrawDebug) DebugDrawCircleLines(centre, r, eased);
    if (successCelebrationStarted) return false;
    // The turn is in degrees, so the speed along the circle does not depend on r.
    SetPosition(Helpers::RotateAroundPivot(mPosition, centre, s * frame.fade * b * RotatingSpeed * dt / r));
    SetForward(Helpers::Rotate((centre - mPosition).Normalized(), -s * 90));
    return true;
}

// Step 18: the body points `angle` degrees into the turn from the travel direction.
void CarController3::Face() { SetRotation(Helpers::Rotate(Forward(), angle)); }
