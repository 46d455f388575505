/*
 * Turns button presses into GameData's steering flags and fades the hints and the objective once
 * the stage is being played. The isConstant flags remember which buttons are physically held,
 * apart from which one steers, so a release can hand steering back. ResetGameControlUI restarts
 * the clock and restores full alpha; FrameStep advances the clock only in Playing and unfrozen,
 * and takes alpha away a step at a time.
 */
#include "game/ui/GameControlUI.h"

#include "engine/core/World.h"
#include "engine/i18n/Translate.h"
#include "engine/ui/UiActions.h"
#include "game/core/GameData.h"

namespace {
// Stops by itself once alpha is 0 or below; from 1 at 0.02 a step that takes about 50 frames. Null
// is accepted, so callers pass refs unchecked.
void FadeStep(dl::Graphic* g, float delta) {
    if (g && g->color.a > 0) g->SetColor({1, 1, 1, g->color.a - delta});
}
void CollectImages(const dl::Ref<dl::SceneObject>& root, std::vector<dl::Ref<dl::Image>>& out) {
    // Cleared before the null check, so a missing root leaves an empty list and not an old one.
    out.clear();
    dl::SceneObject* o = root.Get();
    if (!o) return;
    std::vector<dl::Image*> found;
    o->GetComponentsInChildren<dl::Image>(found, true);
    for (dl::Image* image : found) out.emplace_back(image);
}
}  // namespace

void GameControlUI::Wake() {
    using dl::UiActions;
    UiActions::Register("GameControlUI.PressedLeftButton", [this] { PressedLeftButton(); }, this);
    UiActions::Register("GameControlUI.ReleasedLeftButton", [this] { ReleasedLeftButton(); }, this);
    UiActions::Register("GameControlUI.PressedRightButton", [this] { PressedRightButton(); }, this);
    UiActions::Register("GameControlUI.ReleasedRightButton", [this] { ReleasedRightButton(); }, this);
}

void GameControlUI::Start() {
    // Without exactly two hint roots the image lists stay empty, and both the reset and the fade
    // then skip the hints.
    if (TutorialImg.size() == 2) {
        CollectImages(TutorialImg[0], TutorialImages1);
        CollectImages(TutorialImg[1], TutorialImages2);
        dl::SceneObject* first = TutorialImg[0].Get();
        dl::SceneObject* second = TutorialImg[1].Get();
        TutorialText1 = first ? first->GetComponentInChildren<dl::Text>(true) : nullptr;
        TutorialText2 = second ? second->GetComponentInChildren<dl::Text>(true) : nullptr;
    }
    if (dl::SceneObject* objective = GetWorld().Find("ObjectiveText")) {
        objectiveText = objective->GetComponent<dl::Text>();
        // A reset made before this point had no objective text to fill, so it is done again now
        // that the text is found.
        ResetGameControlUI();
    }
}

void GameControlUI::OnDisabled() {
    // A button may still be held when the controls go; clearing both flags keeps the car from
    // steering on. The held flags are cleared by the reset in OnEnabled.
    if (GameData* game = GameData::data) {
        game->isPressingLeft = false;
        game->isPressingRight = false;
    }
    // The objective belongs to the drive: it lies on the HUD, which stays up over the
    // crash and success screens, so it goes with the controls (the next reset shows it).
    if (dl::Text* objective = objectiveText.Get()) objective->SetColor({1, 1, 1, 0});
}

// Takes steering from the right button but leaves isConstantRightPress alone, since that button
// may still be down.
void GameControlUI::PressedLeftButton() {
    if (GameData* game = GameData::data) {
        game->isPressingLeft = true;
        game->isPressingRight = false;
    }
    isConstantLeftPress = true;
}

// With left held, then right pressed, right steers; letting right go gives steering back to left.
// Letting left go first just leaves right steering.
void GameControlUI::ReleasedLeftButton() {
    if (GameData* game = GameData::data) {
        game->isPressingLeft = false;
        if (isConstantRightPress) game->isPressingRight = true;
    }
    isConstantLeftPress = false;
}

void GameControlUI::PressedRightButton() {
    if (GameData* game = GameData::data) {
        game->isPressingLeft = false;
        game->isPressingRight = true;
    }
    isConstantRightPress = true;
}

void GameControlUI::ReleasedRightButton() {
    if (GameData* game = GameData::data) {
        game->isPressingRight = false;
        if (isConstantLeftPress) game->isPressingLeft = true;
    }
    isConstantRightPress = false;
}

void GameControlUI::ResetGameControlUI() {
    shownTutorialImagesMs = 0;
    isConstantRightPress = false;
    isConstantLeftPress = false;
    if (!TutorialImages1.empty()) {
        // The first list sets the count for both, here and in the fade, so further images in the
        // second list are not touched.
        for (size_t k = 0; k < TutorialImages1.size(); ++k) {
            if (dl::Image* a = TutorialImages1[k].Get()) a->SetColor({1, 1, 1, 1});
            if (k < TutorialImages2.size())
                if (dl::Image* b = TutorialImages2[k].Get()) b->SetColor({1, 1, 1, 1});
        }
        if (dl::Text* t = TutorialText1.Get()) t->SetColor({1, 1, 1, 1});
        if (dl::Text* t = TutorialText2.Get()) t->SetColor({1, 1, 1, 1});
    }
    if (dl::Text* objective = objectiveText.Get()) {
        // The stage's goal is read from the world: an object named BreakingCrate means boxes,
        // otherwise coins.
        objective->SetText(GetWorld().Find("BreakingCrate") ? dl::i18n::TrLater("Break all the\nboxes!")
                                                             : dl::i18n::TrLater("Collect all the\ncoins!"));
        objective->SetColor({1, 1, 1, 1});
    }
}

void GameControlUI::FrameStep() {
    GameData* game = GameData::data;
    // Outside Playing the held flags are dropped every frame, so a press made before the drive
    // does not count as held in it.
    if (!game || game->gameState != GameState::Playing) {
        isConstantRightPress = false;
        isConstantLeftPress = false;
        return;
    }
    // Paused (the canvas still steps): the hints wait with the game.
    if (GetWorld().Frozen()) return;
    shownTutorialImagesMs += GetWorld().DeltaTime();
    // The objective starts to fade after 2 seconds and the hints after 3. At 60 frames a second
    // each is gone about 0.8 seconds later.
    if (shownTutorialImagesMs > 3.0f && !TutorialImages1.empty()) {
        for (size_t k = 0; k < TutorialImages1.size(); ++k) {
            FadeStep(TutorialImages1[k].Get(), fadeOutDelta);
            if (k < TutorialImages2.size()) FadeStep(TutorialImages2[k].Get(), fadeOutDelta);
        }
        FadeStep(TutorialText1.Get(), fadeOutDelta);
        // The second text marks the end of the fade: all hints start at alpha 1 and lose the same
        // step, so once it is out, or if there is none, fadeImgs are switched off.
        dl::Text* second = TutorialText2.Get();
        if (second && second->color.a > 0) {
            FadeStep(second, fadeOutDelta);
        } else {
            for (const auto& o : fadeImgs)
                if (dl::SceneObject* obj = o.Get()) obj->SetActive(false);
        }
    }
    dl::Text* objective = objectiveText.Get();
    if (shownTutorialImagesMs > 2.0f && objective && objective->color.a > 0) {
        objective->SetColor({1, 1, 1, objective->color.a - fadeOutDelta});
        // The last step can overshoot, so alpha is brought back to exactly 0.
        if (objective->color.a < 0) objective->SetColor({1, 1, 1, 0});
    }
}
