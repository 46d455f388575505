/*
 * Ties free driving to the engine by name: two component types with their fields go to the
 * component registry, and two operations go to the UI actions, which call FreeDriveMode's static
 * functions.
 */
#include "game/freedrive/FreeDriveRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/UiActions.h"
#include "game/car/ControlCarDrift.h"
#include "game/effects/SkidMarks.h"
#include "game/freedrive/FreeDriveMode.h"

void RegisterFreeDriveComponents() {
    // The quoted names are separate from the C++ identifiers, so renaming a member does not change
    // its registered name.
    dl::ComponentRegistry::Register<ControlCarDrift>("ControlCarDrift")
        .Field("carSpeedMax", &ControlCarDrift::carSpeedMax)
        .Field("carDriftingSpeedMax", &ControlCarDrift::carDriftingSpeedMax)
        .Field("currentCarSpeed", &ControlCarDrift::currentCarSpeed)
        .Field("carAcceleration", &ControlCarDrift::carAcceleration)
        .Field("carTurningSpeedMax", &ControlCarDrift::carTurningSpeedMax)
        .Field("carTurningAcceleration", &ControlCarDrift::carTurningAcceleration)
        .Field("driftAngleChangeSpeed", &ControlCarDrift::driftAngleChangeSpeed)
        .Field("driftAngleMax", &ControlCarDrift::driftAngleMax)
        .Field("carbody", &ControlCarDrift::carbody)
        .Field("Wheels", &ControlCarDrift::Wheels)
        .Field("driftAngleChangeStart", &ControlCarDrift::driftAngleChangeStart)
        .Field("driftAngleChangeMax", &ControlCarDrift::driftAngleChangeMax);
    dl::ComponentRegistry::Register<FreeDriveMode>("FreeDriveMode")
        .Field("gamepadThreshold", &FreeDriveMode::gamepadThreshold);
    // Global operations: the free drive is made when asked for, in whatever world runs.
    dl::UiActions::Register("FreeDrive.Start", [] {
        // The world is looked up on each call, not captured at registration. Without one nothing
        // happens, and a repeated start gets the drive already running.
        if (dl::World* world = dl::World::CurrentOrNull()) FreeDriveMode::Begin(*world);
    });
    // Needs no check, since End returns at once when no drive runs.
    dl::UiActions::Register("FreeDrive.Stop", [] { FreeDriveMode::End(); });
}
