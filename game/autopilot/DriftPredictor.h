// The autopilot's feel for the car: where a car on the ground will be if a given
// steering is held for a while, from the car's own tuning (its fields) and the car's
// vector helpers. It is a driver's judgement, not the car: it leaves out the first
// drift of a run and the radius easing of the first second, which the autopilot
// avoids by driving straight at first, and the plan is renewed every few frames.
#pragma once
#include <optional>

#include "engine/core/Math.h"

class CarController3;

struct DriftPredictor {
    enum class Steer { None, Left, Right };

    // Tuning, read from a car.
    float maxSpeed = 15, maxAngle = 20, turningSpeed = 20, straighteningSpeed = 100, oppositeFactor = 2;
    float minRadius = 4, maxRadius = 100, rotatingSpeed = 100, radiusBoost = 2, minAngle = 1;

    // State.
    dl::Vec3 position;
    dl::Vec3 forward{0, 0, 1};
    float angle = 0;
    std::optional<dl::Vec3> centre;

    // Tuning and state of a live car.
    static DriftPredictor Of(CarController3& car);
    void Step(Steer steer, float dt);
};
