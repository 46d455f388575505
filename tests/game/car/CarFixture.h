// The car's tests start from the shared game world (tests/support/GameWorld.h)
// and add what driving needs: the current test car, steering through the HUD
// flags, and a car already started in Playing.
#pragma once
#include "engine/input/Input.h"
#include "tests/support/GameWorld.h"

class CarFixture : public dltest::GameWorld {
protected:
    // Places a new car and keeps it as `car` (see GameWorld::SpawnCar).
    CarController3* SpawnCar(dl::Vec3 position = {}, float yaw = 0) {
        car = GameWorld::SpawnCar(position, yaw);
        return car;
    }
    // A new car that has started, in Playing, without the initial drift.
    CarController3* SpawnDrivingCar();
    // Holds or releases the HUD steering buttons (no slow-down, unlike keys A / D).
    void Steer(bool left, bool right) {
        game->isPressingLeft = left;
        game->isPressingRight = right;
    }
    void Play() { game->gameState = GameState::Playing; }

    CarController3* car = nullptr;
};
