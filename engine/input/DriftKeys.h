// The keys that steer a drift to one side (today the arrow keys). Every steering
// reader asks here, so the keys are named in one place.
#pragma once

namespace dl {

class Input;

enum class DriftSide { Left, Right };

bool DriftKeyHeld(const Input& input, DriftSide side);

}  // namespace dl
