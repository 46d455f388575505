// The car's steering state of a frame, stored as a 32-bit integer. Written by the
// car's driving step, read by the tutorial through CarController3::CurrentInputState.
#pragma once
#include <cstdint>

enum class InputState : std::int32_t {
    TurningRight = 0,
    TurningLeft = 1,
    None = 2,
};
