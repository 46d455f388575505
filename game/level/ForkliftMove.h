// A forklift that drives back and forth along its parent's z axis, moveForward
// units from where it starts, and turns around (a smoothed 180° yaw) at each end.
// It never stops unless its designer gives it no speed. Yaws are compared modulo 360°, so forklifts placed at any yaw
// finish every turn. Moves in its frame step: speedX is units per 1/60 s.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class ForkliftMove : public dl::Component {
public:
    static constexpr float kTurnEndDegrees = 5;  // the turn snaps to its end when this close
    static constexpr float kInitialMoveForward = 20;
    static constexpr float kInitialSpeedX = 0.1f;
    static constexpr float kInitialSmooth = 2;

    // Designer values it cannot run with are reported when it starts and replaced
    // by the initial ones: moveForward must be zero or more, speedX and smooth
    // finite (zero or negative are kept: a standing or reversed forklift).
    float moveForward = kInitialMoveForward;  // designer: path length, local units
    float speedX = kInitialSpeedX;  // designer: path distance per frame at 60 frames a second
    float runningPosX = 0;   // distance from the start of the path, 0 .. moveForward
    dl::Vec3 origPos;        // start of the path, in the parent's space
    bool turn180 = false;
    float smooth = kInitialSmooth;  // designer: turning rate factor
    dl::Vec3 targetAngles{0, 0, 0};
    bool directionRight = true;  // away from the start (true) or back to it

    void Start() override;
    void FrameStep() override;
    void MoveForward(bool right);

private:
    void Turn();
};
