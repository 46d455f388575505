/*
 * Redraws the level bar from GameData: it writes the level number, hides the three pip groups,
 * then shows the one that fits the level's stage count and sets its marks from the current stage.
 * Nothing is kept between calls, so it can be called again at any time.
 */
#include "game/ui/LevelInfoUI.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/i18n/Translate.h"
#include "game/core/GameData.h"

void LevelInfoUI::UpdateLevelInfo() {
    GameData* game = GameData::data;
    if (!game) return;
    dl::Log::Info("UpdateLevelInfo called");
    dl::Log::Info("Stage is " + std::to_string(game->currentStage));
    if (dl::Text* text = LevelNumberText.Get()) text->SetTextFormat("LEVEL {0}", {std::to_string(game->currentLevel + 1)});
    for (auto* group : {&Stages2, &Stages3, &Stages4})
        if (dl::SceneObject* o = group->Get()) o->SetActive(false);
    // A count outside two to four, 0 and 1 included, returns from the switch with the three groups
    // already hidden, so a one-stage level shows only its number.
    const int n = static_cast<int>(game->currentStages.size());
    dl::Ref<dl::SceneObject>* group = nullptr;
    std::vector<dl::Ref<dl::SceneObject>>* marks = nullptr;
    switch (n) {
        case 2: group = &Stages2; marks = &CompletedStages2; break;
        case 3: group = &Stages3; marks = &CompletedStages3; break;
        case 4: group = &Stages4; marks = &CompletedStages4; break;
        default: return;
    }
    // Marks are set both on and off, which clears those left from an earlier stage. With 3 stages
    // and currentStage 1, mark 1 goes on and mark 2 off. A mark list shorter than the stage count
    // ends the loop early.
    if (dl::SceneObject* o = group->Get()) o->SetActive(true);
    // Mark 0 stands for the first stage, which is always reached.
    for (int k = 1; k < n && k < static_cast<int>(marks->size()); ++k)
        if (dl::SceneObject* mark = (*marks)[k].Get()) mark->SetActive(game->currentStage >= k);
}
