// A second, self-contained car controller, independent of the game state: the car
// drives along its own heading toward a cruising speed; while the left or right
// key (A / D) is held it yaws to that side at a turning speed that builds up,
// slows toward a drifting speed and swings its body out by a growing drift angle,
// which straightens once the key is let go. Every wheel lays a skid trail every
// frame. Free driving uses it, and feeds it touch and gamepad presses through the
// same press / release steps the keys take. Allocates nothing per frame.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class SkidMarks;

class ControlCarDrift : public dl::Component {
public:
    static constexpr int kMaxWheels = 4;

    bool pressingLeft = false;
    bool pressingRight = false;
    float carSpeedMax = 25;            // units per second
    float carDriftingSpeedMax = 12;
    float currentCarSpeed = 0;
    float carAcceleration = 15;        // units per second²
    float carTurningSpeedMax = 220;    // degrees per second
    float currentCarTurningSpeed = 0;
    float carTurningAcceleration = 300;  // degrees per second²
    float currentDriftAngle = 0;       // degrees, negative to the left
    float driftAngleChangeSpeed = 70;  // degrees per second
    float driftAngleMax = 50;
    dl::Ref<dl::SceneObject> carbody;
    std::vector<dl::Ref<dl::SceneObject>> Wheels;  // at most four
    dl::Ref<SkidMarks> skid;
    std::array<std::int32_t, kMaxWheels> lastSkid{-1, -1, -1, -1};
    float driftAngleChangeStart = 0;
    float driftAngleChangeCurrent = 0;
    float driftAngleChangeMax = 2;

    void TurnKeyReset();
    // The key handling's steps, one per edge; the frame step calls them for the drift
    // actions' keys and pad buttons (A and D by default).
    void PressLeft();
    void PressRight();
    void ReleaseLeft();
    void ReleaseRight();
    void UpdateCarDrift();
    void UpdateCarSpeed();
    void StraightenTheCar();
    void DrawSkidMarks();

    void Start() override;
    void FrameStep() override;
};
