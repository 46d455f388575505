#include "game/core/PointerSteering.h"

#include "game/core/GameData.h"

void PointerSteering::FrameStep() {
    GameData* game = GameData::data;
    if (!game) return;
    // The drift keys are buttons too; A and D keep the car's own keyboard rule.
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
