/*
 * Maps a drift side to its arrow key and asks Input.
 */
#include "engine/input/DriftKeys.h"

#include "engine/input/Input.h"

namespace dl {

bool DriftKeyHeld(const Input& input, DriftSide side) {
    return input.IsHeld(side == DriftSide::Left ? Key::Left : Key::Right);
}

}  // namespace dl
