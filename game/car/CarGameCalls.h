// The car's calls into the GameData operations that launch the level-complete
// celebration and the stand's upgrade effect, and its stage-complete query,
// gathered here so the rest of the car depends on GameData's fields only.
// Called from the driving step and the upgrade sequence.
#pragma once

class GameData;

namespace car_game {

bool IsLoadedStageComplete(const GameData& game);
void LaunchCarCelebration(GameData& game);
void LaunchCarUpgradedCelebrationStandEffect(GameData& game);

}  // namespace car_game
