// The turntable a car celebrates a won level on: it rises by fixed steps per
// frame, spins a degree a frame, shows the level-complete or the car-upgraded
// effect, and tells the StandWatcher (GameData) once it has risen half way (the
// car then stops laying skid marks). Created by GameData::LaunchCarCelebration,
// destroyed when the game leaves Success.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/effects/StandWatcher.h"

class CelebrationStandHandler : public dl::Component {
public:
    float liftUp = 2.5f;
    float currentLiftAmount = 0;
    dl::Ref<dl::SceneObject> LevelCompleteEffect;
    dl::Ref<dl::SceneObject> CarUpgradedEffect;

    void SetCarUpgradeEffect();

    void OnEnabled() override;
    void FrameStep() override;
};
