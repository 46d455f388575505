/*
 * Starts a car in the menu before play begins; null if spawning fails.
 */
#include "tests/game/car/CarFixture.h"

CarController3* CarFixture::SpawnDrivingCar() {
    game->gameState = GameState::MainMenu;
    if (!SpawnCar()) return nullptr;
    Step();  // the car starts
    car->InitDriftingEnabled = false;
    Play();
    return car;
}
