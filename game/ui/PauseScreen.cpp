/*
 * Sets the pause screen up anew at each opening from GameData: first which buttons and notes are
 * visible, then the line of text that says where the player is.
 */
#include "game/ui/PauseScreen.h"

#include <string>

#include "engine/i18n/Translate.h"
#include "game/core/GameData.h"

void PauseScreen::OnEnabled() {
    GameData* game = GameData::data;
    const bool tutorial = game && game->ShowingTutorial();
    if (dl::SceneObject* b = RestartButton.Get()) b->SetActive(!tutorial);
    if (dl::SceneObject* b = MenuButton.Get()) b->SetActive(!tutorial);
    if (dl::SceneObject* note = TutorialNote.Get()) note->SetActive(tutorial);
    dl::Text* where = WhereText.Get();
    // Without game data the buttons have already been set as they are outside the tutorial, and
    // the text keeps what it had.
    if (!where || !game) return;
    if (tutorial) {
        where->SetText(dl::i18n::TrLater("TUTORIAL"));
        return;
    }
    // The level is widened before the 1 is added, so the sum can't overflow an int.
    const std::string level = std::to_string(static_cast<long long>(game->currentLevel) + 1);
    const int stages = static_cast<int>(game->currentStages.size());
    if (stages > 1)
        where->SetTextFormat("LEVEL {0}  \u00b7  STAGE {1} OF {2}",
                             {level, std::to_string(game->currentStage + 1), std::to_string(stages)});
    else
        where->SetTextFormat("LEVEL {0}", {level});
}
