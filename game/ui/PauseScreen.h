// The pause screen's own part, on its root: each time it opens it names where the
// player stands (level and stage) and, in the tutorial, keeps only what makes sense
// there (resume and the settings, and a reminder of the controls; no level to restart,
// no menu to go back to).
// The screen controller opens and closes it (UIHandler::PauseGame / ResumeGame).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

class PauseScreen : public dl::Component {
public:
    dl::Ref<dl::Text> WhereText;
    dl::Ref<dl::SceneObject> RestartButton;
    dl::Ref<dl::SceneObject> MenuButton;
    dl::Ref<dl::SceneObject> TutorialNote;  // shown in the tutorial only

    void OnEnabled() override;
};
