// What every level object does to the rest of the game when the car takes or
// hits it: the platform-gated vibration, counting one pickup on GameData, and
// placing a break or explosion effect. Each call skips quietly what is missing
// (no GameData, no effect template).
#pragma once
#include "engine/core/Template.h"

namespace dl {
class Transform;
}

namespace level_calls {

enum class Impact { Light, Heavy };

// Vibrates only on Android and iOS, and only while the player's HapticOn is true.
void Vibrate(Impact impact);

// One coin for the player and one unit towards the stage target, in that order.
void CountPickup();

// A free (unparented) copy of the effect at the object's world position raised
// by 0.5 on y, with its world rotation. Nothing when the template is unset or
// does not load.
void PlaceEffect(const dl::TemplateRef& effect, const dl::Transform& at);

}  // namespace level_calls
