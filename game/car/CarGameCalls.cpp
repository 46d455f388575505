/*
 * Passes each call straight to the given GameData, which must exist: the driving step checks its
 * pointer first.
 */
#include "game/car/CarGameCalls.h"

#include "game/core/GameData.h"

namespace car_game {

bool IsLoadedStageComplete(const GameData& game) { return game.IsLoadedStageComplete(); }
void LaunchCarCelebration(GameData& game) { game.LaunchCarCelebration(); }
void LaunchCarUpgradedCelebrationStandEffect(GameData& game) { game.LaunchCarUpgradedCelebrationStandEffect(); }

}  // namespace car_game
