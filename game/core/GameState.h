// The top-level states of a run, stored as 32-bit integers.
#pragma once
#include <cstdint>

enum class GameState : std::int32_t {
    MainMenu = 0,
    ReadyToPlay = 1,
    Playing = 2,
    Failed = 3,
    StageSuccess = 4,
    Success = 5,
    Garage = 6,
};

const char* GameStateName(GameState state);
