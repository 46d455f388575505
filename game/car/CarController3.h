// The car component on the root of every car: drives itself by writing its
// transform each frame (no physics), drifts around a circle while a steering
// input is held, rolls its body, steers its wheels, lays skid marks, reacts to
// contacts of its body, breaks apart when wrecked and shows its upgrade level.
// Called by the frame loop (FrameStep), by CarCollider (CollideWithTag), by
// GameData (upgrade, celebration) and by the garage (silhouette, level check).
// mPosition always equals the last position this component wrote to the transform.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Contact.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "game/car/InputState.h"
#include "game/core/StageCar.h"

namespace dl {
class Material;
class MeshRenderer;
}  // namespace dl
class GameData;
class SkidMarks;

class CarController3 : public dl::Component, public StageCar {
public:
    // Fields in the order of the car's data model. Transforms are held as their
    // scene objects.
    std::vector<dl::Ref<dl::SceneObject>> Wheels;
    std::vector<dl::Ref<dl::SceneObject>> FrontWheels;  // 0: left front, 1: right front
    dl::Ref<dl::SceneObject> CarBody;
    float MaxSpeed = 15;
    float AcclerationTimeToMaxSpeed = 0.5f;
    float SpeedFactorAfterDrift = 0.5f;
    float MaxAngle = 20;
    float RotatingSpeed = 100;
    float TurningSpeed = 20;
    float StraighteningSpeed = 100;
    float MinRadius = 4;
    float MaxRadius = 100;
    bool DrawDebug = true;
    std::vector<dl::Ref<dl::SceneObject>> TireSmokers;
    dl::TemplateRef upgradeFocusEffectTemplate;
    dl::TemplateRef upgradedDoneEffectTemplate;
    dl::TemplateRef upgradedSmokeEffectTemplate;
    dl::Ref<dl::SceneObject> upgradeFocusEffect;
    float MaxBodyTilt = 10;
    float CurrentBodyTilt = 0;
    std::vector<dl::Ref<dl::SceneObject>> MonsterWheels;
    // The component's own object's transform: it lives exactly as long as this component.
    dl::Transform* mThisTransform = nullptr;
    dl::Vec3 mPosition;
    dl::Vec3 mForward;
    float mSpeed = 0;
    dl::Vec3 mRotation;
    dl::Ref<SkidMarks> skid;
    std::vector<std::int32_t> lastSkid;
    float angle = 0;  // degrees; positive drifts to the left
    std::optional<dl::Vec3> driftCircleCenter;
    bool doingInitDrifting = true;
    InputState initDriftDirection = InputState::None;
    float initDriftingTimer = 0;
    float InitDriftingLenghtInSeconds = 3;
    float InitDriftingRadius = 0;
    bool InitDriftingEnabled = true;
    float InitDriftInitialSpeed = 0.5f;
    float OppositeFactor = 2;
    std::int32_t myCarIndex = 0;
    dl::Ref<dl::SceneObject> carFire;
    dl::Vec3 carOrigScale;
    // The upgrade sequence runs among this component's timed sequences: see UpgradeSequenceRunning.
    std::vector<dl::Ref<dl::SceneObject>> upgradeLevels;
    float MinAngleRequiredToDrift = 1;
    float RadiusBoost = 2;
    float CarBodyTiltRate = 1;
    float frontWheelsAngle = 0;
    float frontWheelAngleChangeSpeed = 3;
    float frontWheelAngleMax = 35;
    bool carDestructionAlreadyHandled = false;
    float TimeToMoveAfterSuccess = 1;
    bool successBehaviourStarted = false;
    bool turnLeftAfterSuccess = false;
    float successTimer = 0;
    bool successCelebrationStarted = false;
    dl::Ref<dl::SceneObject> doubleBody;
    // The silhouette's other parts (wheels, hubs, upgrade parts) with the materials
    // they had before it; given back by SetOriginalColors.
    std::vector<std::pair<dl::Ref<dl::MeshRenderer>, std::vector<std::shared_ptr<dl::Material>>>> blackedParts;
    bool amIOnFire = false;
    float driftTimer = 0;
    InputState prevState = InputState::None;
    bool amIGalleryCar = false;
    float tee = 0.5f;
    bool BetterSkidmarkTest = false;
    float SkidmarkLerpingSpeed = 10;
    std::vector<dl::Vec3> lastPositions;

    // Accessors.
    InputState CurrentInputState() const { return prevState; }
    dl::Transform& ThisTransform();
    dl::Vec3 Position() const { return mPosition; }
    void SetPosition(dl::Vec3 position);
    dl::Vec3 Forward();
    void SetForward(dl::Vec3 forward) { mForward = forward; }
    float Speed();
    dl::Vec3 Rotation();
    void SetRotation(dl::Vec3 direction);
    void DrawCircle(dl::Vec3 position, float radius) const;

    // Collisions and destruction. `collision` may be null (burning down).
    void CollideWithTag(std::string_view tag, const dl::Contact* collision);
    void DestroyCar(const dl::Contact* collision);
    void SetShadersBlack();
    void SetOriginalColors();

    // Body, wheels, upgrades.
    void SetCarUpgrade(int upgradeLevel);
    void SetCarUpgradeAccordingToValueIfNotCorrect();
    void StartUpgradeAnimationAndUpgradeCar() override;
    bool UpgradeSequenceRunning() const { return RunningSequenceCount() > 0; }
    void UpdateBodyTilt(bool turningleft, bool turningright);
    void ChangeBodyTilt(float aCurrentBodyTilt);
    bool UpdateMonsterWheelTurning();
    void SetTireSmokers();
    void DrawSkidMarks();

    // What GameData asks of a car it builds (StageCar).
    void LinkBody() override;
    void MarkAsGalleryCar() override { amIGalleryCar = true; }

    void Wake() override;
    void Start() override;
    void FrameStep() override;

    static void Register();

private:
    // What one frame of the driving step carries from one of its steps to the next.
    struct DriveFrame {
        bool left = false, right = false;  // the steering flags; after a win, the coasting side
        float dt = 0;
        float speed = 0;      // the straight-line speed of this frame
        float fade = 1;       // scales the circle motion while coasting after a win
        float radius = 0;     // the initial drift's circle radius
        bool initialDrift = false;
    };
    // The steps of FrameStep, in their order.
    GameData* DrivingGame();
    void StartPlayOnPress(GameData& game, const DriveFrame& frame);
    bool InDrivingState(const GameData& game) const;
    void Burn(GameData& game);
    void CoastAfterWin(GameData& game, DriveFrame& frame);
    bool RunInitialDrift(DriveFrame& frame);
    void Steer(GameData& game, DriveFrame& frame);
    bool Move(DriveFrame& frame);
    bool MoveOnCircle(DriveFrame& frame);
    void Face();

    void UpdateFrontWheels(bool turningleft, bool turningright);
    void DebugDrawCircleLines(dl::Vec3 centre, float radius, bool eased);
    dl::Sequence UpgradeSequence();
};
