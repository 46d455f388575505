/*
 * Turns key edges into two steering flags and moves the car from those flags once a frame.
 * FrameStep calls the press and release steps first and UpdateCarDrift last, so a key acts in the
 * frame it changes. UpdateCarDrift then picks the speed, moves the car, and either turns it or
 * lets StraightenTheCar bring the body back. The flags are the only link between input and motion,
 * so other callers can steer through the same four steps.
 */
#include "game/car/ControlCarDrift.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/effects/SkidMarks.h"

// With no "Skidmarks" object, or none carrying SkidMarks, skid stays empty and the car drives
// without trails. Wheels past the fourth are only logged; DrawSkidMarks skips them because
// lastSkid has four slots.
void ControlCarDrift::Start() {
    dl::SceneObject* holder = GetWorld().Find("Skidmarks");
    skid = holder ? holder->GetComponent<SkidMarks>() : nullptr;
    lastSkid.fill(-1);
    if (Wheels.size() > kMaxWheels)
        dl::Log::Error("ControlCarDrift on " + Object().Name() + ": only the first four wheels lay skid marks");
}

// Runs on each press and release, so a turn builds up from zero again. currentDriftAngle is left
// alone, so the body does not jump.
void ControlCarDrift::TurnKeyReset() {
    currentCarTurningSpeed = 0;
    driftAngleChangeCurrent = driftAngleChangeStart;
}

// Clears the other side, so the latest press steers even while the first key is still down.
void ControlCarDrift::PressLeft() {
    dl::Log::Info("a key was pressed");
    pressingLeft = true;
    pressingRight = false;
    TurnKeyReset();
}

void ControlCarDrift::PressRight() {
    dl::Log::Info("d key was pressed");
    pressingLeft = false;
    pressingRight = true;
    TurnKeyReset();
}

void ControlCarDrift::ReleaseLeft() {
    dl::Log::Info("a key was released");
    pressingLeft = false;
    TurnKeyReset();
}

void ControlCarDrift::ReleaseRight() {
    dl::Log::Info("d key was released");
    pressingRight = false;
    TurnKeyReset();
}

void ControlCarDrift::FrameStep() {
    const dl::Input& input = dl::Input::Get();
    // A press is handled before a release of the same frame.
    if (input.ActionWentDown(dl::Action::DriftLeft))
        PressLeft();
    else if (input.ActionWentDown(dl::Action::DriftRight))
        PressRight();
    // Separate from the press test above, so a tap that goes down and up within one frame ends
    // with its flag cleared.
    if (input.ActionWentUp(dl::Action::DriftLeft))
        ReleaseLeft();
    else if (input.ActionWentUp(dl::Action::DriftRight))
        ReleaseRight();
    UpdateCarDrift();
}

void ControlCarDrift::UpdateCarDrift() {
    // Written before the angle changes below, so the body shows the angle the previous frame left.
    if (dl::SceneObject* body = carbody.Get()) body->transform.SetLocalEulerAngles({0, currentDriftAngle, 0});
    UpdateCarSpeed();
    const float dt = GetWorld().DeltaTime();
    dl::Transform& t = GetTransform();
    // Uses the heading from before this frame's Rotate, so a turn bends the path from the next
    // frame on.
    t.SetPosition(t.Position() + t.Forward() * (currentCarSpeed * dt));
    if (pressingLeft || pressingRight) {
        const float r = pressingLeft ? -1.0f : 1.0f;  // left wins
        // With the defaults, full turning speed takes 220 / 300, about 0.73 s.
        currentCarTurningSpeed = std::min(currentCarTurningSpeed + carTurningAcceleration * dt, carTurningSpeedMax);
        currentDriftAngle = std::clamp(currentDriftAngle + r * driftAngleChangeSpeed * dt, -driftAngleMax, driftAngleMax);
        // A positive yaw turns toward +x: the left key (r = -1) yaws to the left.
        t.Rotate({0, r * currentCarTurningSpeed * dt, 0}, dl::Space::World);
    } else {
        StraightenTheCar();
    }
    DrawSkidMarks();
}

// While steering, the speed closes in on the drifting speed from either side, and min and max stop
// it exactly there: 12.1 with a step of 0.3 gives 12, not 11.8. Otherwise it only rises; a speed
// already above carSpeedMax is left as it is.
void ControlCarDrift::UpdateCarSpeed() {
    const float step = carAcceleration * GetWorld().DeltaTime();
    if (pressingLeft || pressingRight) {
        if (currentCarSpeed < carDriftingSpeedMax)
            currentCarSpeed = std::min(currentCarSpeed + step, carDriftingSpeedMax);
        else if (currentCarSpeed > carDriftingSpeedMax)
            currentCarSpeed = std::max(currentCarSpeed - step, carDriftingSpeedMax);
    } else if (currentCarSpeed < carSpeedMax) {
        currentCarSpeed = std::min(currentCarSpeed + step, carSpeedMax);
    }
}

void ControlCarDrift::StraightenTheCar() {
    const float dt = GetWorld().DeltaTime();
    driftAngleChangeCurrent = std::min(driftAngleChangeCurrent + 6 * dt, driftAngleChangeMax);
    // The rate is in degrees per frame at 60 frames a second, and the factor 60 * dt fits it to
    // other frame times. With the defaults it climbs from 0 to 2 in a third of a second, which is
    // 120 degrees per second.
    const float step = driftAngleChangeCurrent * 60 * dt;
    if (currentDriftAngle > 0) {
        currentDriftAngle -= step;
        // Only the stored rate restarts; step keeps its value for the test below. Angle 1 with
        // step 2 goes to -1 and back to 1, and the next frame starts again with a small step.
        if (currentDriftAngle < 0) driftAngleChangeCurrent = driftAngleChangeStart;
    }
    // Tests the angle the step above left: an angle below one step goes down and
    // back up by the same amount, so the angle settles within one step of 0.
    if (currentDriftAngle < 0) {
        currentDriftAngle += step;
        if (currentDriftAngle > 0) driftAngleChangeCurrent = driftAngleChangeStart;
    }
}

void ControlCarDrift::DrawSkidMarks() {
    SkidMarks* marks = skid.Get();
    if (!marks) return;
    const size_t n = std::min<size_t>(Wheels.size(), kMaxWheels);
    // Each wheel's returned index is handed back on its next call, so slot i must stay with
    // Wheels[i]. An empty wheel leaves its slot unchanged.
    for (size_t i = 0; i < n; ++i)
        if (dl::SceneObject* wheel = Wheels[i].Get())
            lastSkid[i] = marks->AddSkidMark(wheel->transform.Position(), {0, 1, 0}, 1, lastSkid[i]);
}
