#include "game/tutorial/TutorialHints.h"

#include "game/core/GameData.h"

void TutorialHints::FrameStep() {
    // The stored level has moved past the tutorial: these hints have nothing to say.
    if (GameData* game = GameData::data; game && !game->ShowingTutorial()) {
        Object().SetActive(false);
        return;
    }
    const dl::SceneObject* ok = OKButton.Get();
    if (dl::SceneObject* pause = PauseButton.Get()) {
        const bool wanted = !(ok && ok->ActiveSelf());
        if (pause->ActiveSelf() != wanted) pause->SetActive(wanted);
    }
}
