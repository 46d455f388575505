// What the game's central object asks of the cars it builds from car templates and
// of the main camera that follows them. The car library's controller and chase
// camera answer, so the core names no car type.
#pragma once

namespace dl {
class SceneObject;
}

class StageCar {
public:
    // A new car on the stage: its body's collision forwarder reports to it.
    virtual void LinkBody() = 0;
    // A garage preview: it never drives.
    virtual void MarkAsGalleryCar() = 0;
    virtual void StartUpgradeAnimationAndUpgradeCar() = 0;

protected:
    ~StageCar() = default;
};

class StageCamera {
public:
    // The camera follows `car` from now on.
    virtual void FollowCar(dl::SceneObject& car) = 0;

protected:
    ~StageCamera() = default;
};
