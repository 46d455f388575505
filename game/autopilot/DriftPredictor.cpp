/*
 * Copies a car's tuning and state into a plain value and advances that copy in time, leaving the
 * car untouched. Step first updates the drift angle from the steering, then moves the position
 * round a circle or straight ahead. The centre persists between steps, so a drift carries on from
 * the last one.
 */
#include "game/autopilot/DriftPredictor.h"

#include <algorithm>
#include <cmath>

#include "game/car/CarController3.h"
#include "game/car/Helpers.h"

DriftPredictor DriftPredictor::Of(CarController3& car) {
    DriftPredictor p;
    p.maxSpeed = car.MaxSpeed;
    p.maxAngle = car.MaxAngle;
    p.turningSpeed = car.TurningSpeed;
    p.straighteningSpeed = car.StraighteningSpeed;
    p.oppositeFactor = car.OppositeFactor;
    p.minRadius = car.MinRadius;
    p.maxRadius = car.MaxRadius;
    p.rotatingSpeed = car.RotatingSpeed;
    p.radiusBoost = car.RadiusBoost;
    p.minAngle = car.MinAngleRequiredToDrift;
    p.position = car.Position();
    p.forward = car.Forward();
    p.angle = car.angle;
    p.centre = car.driftCircleCenter;
    return p;
}

void DriftPredictor::Step(Steer steer, float dt) {
    const float old = angle;
    if (steer == Steer::Left) {
        // Steering back from the other side is quicker: at turningSpeed 20, factor 2 and dt 1/30
        // the angle moves 1.33 instead of 0.67.
        angle = std::min(maxAngle, angle + (angle < 0 ? oppositeFactor : 1) * dt * turningSpeed);
    } else if (steer == Steer::Right) {
        angle = std::max(-maxAngle, angle - (angle > 0 ? oppositeFactor : 1) * dt * turningSpeed);
    } else {
        const float move = std::min(std::fabs(angle), dt * straighteningSpeed);
        angle += angle > 0 ? -move : move;
        if (std::fabs(angle) < minAngle) {
            angle = 0;
            centre.reset();
        }
    }
    // A centre kept from the other side would leave the car circling the wrong point.
    if (dl::Sign(angle) != dl::Sign(old)) centre.reset();
    const float s = dl::Sign(angle);
    if (std::fabs(angle) > minAngle) {
        const float r = dl::Lerp(maxRadius, minRadius, std::fabs(angle) / maxAngle);
        // Only the distance to an existing centre changes, not its direction, so the radius can
        // alter without the car jumping.
        const dl::Vec3 c = centre ? position + (*centre - position).Normalized() * r
                                  : position + Helpers::Rotate(forward, s * 90) * r;
        centre = c;
        const float b = dl::Lerp(1, radiusBoost, (r - minRadius) / (maxRadius - minRadius));
        position = Helpers::RotateAroundPivot(position, c, s * b * rotatingSpeed * dt / r);
        forward = Helpers::Rotate((c - position).Normalized(), -s * 90);
    } else {
        position = position + forward.Normalized() * maxSpeed * dt;
    }
}
