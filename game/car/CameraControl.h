// The chase camera on the main camera object. After every frame step it eases the
// camera toward a fixed world offset from the car (a higher, wider one after a
// level is won) with a critically damped smooth-damp, then looks at the car, its
// aim raised so that the car sits at carOnScreen of the picture's height (from the
// top) at any window shape. GameData points Car at each new car; the fly-by and the
// garage stop the follow.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/core/StageCar.h"

class CameraControl : public dl::Component, public StageCamera {
public:
    dl::Ref<dl::SceneObject> Car;  // the car's root object
    void FollowCar(dl::SceneObject& car) override { Car = &car; }
    dl::Vec3 offset{0, 10, 5};
    dl::Vec3 celebrationOffset{10, 20, 0};
    dl::Vec3 velocity{0, 0, 0};
    float SmoothingFactor = 0.01f;
    float SmoothingFactorCelebration = 0.6f;
    bool pauseFollowing = false;
    bool isGarageCamera = false;
    // Where the car is drawn, as a share of the picture's height from its top: 0.5
    // looks straight at it; more leaves more of the ground beyond it in view.
    float carOnScreen = 0.5f;

    void AfterFrameStep() override;
    void Follow(float dt);
    // Turns the camera (not moving it) to show `car` at carOnScreen of the height of
    // a picture of this aspect (width / height), world up kept up.
    void Aim(dl::Vec3 car, float aspect);

    // One critically damped step from current toward target; updates velocity.
    static dl::Vec3 SmoothDamp(dl::Vec3 current, dl::Vec3 target, dl::Vec3& velocity, float smoothTime, float dt);
};
