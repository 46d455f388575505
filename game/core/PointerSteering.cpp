#include "game/core/PointerSteering.h"

#include "game/core/GameData.h"

void PointerSteering::FrameStep() {
    GameData* game = GameData::data;
    if (!game) return;
    // The player's drift keys and pad buttons steer too (the car reads them itself as well).
    const SteeringSampler::Sample sample = sampler_.Take(gamepadThreshold);
    const bool left = sample.Left(), right = sample.Right();
    if (left != left_) game->isPressingLeft = left_ = left;
    if (right != right_) game->isPressingRight = right_ = right;
}

void PointerSteering::OnDisabled() {
    // Hidden while held: let go of what this component set.
    if (GameData* game = GameData::data) {
        if (left_) game->isPressingLeft = false;
        if (right_) game->isPressingRight = false;
    }
    left_ = right_ = false;
}
