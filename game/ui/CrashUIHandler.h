// The crash screen: from the second stage of a level, and while a rewarded video can
// be shown, it offers to continue the stage for a video with a countdown from 5;
// otherwise, and when the countdown has run out, it shows the restart buttons.
// Hiding the screen stops a running countdown.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

class CrashUIHandler : public dl::Component {
public:
    dl::Ref<dl::SceneObject> RestartUI;
    dl::Ref<dl::SceneObject> ContinueUI;
    dl::Ref<dl::Text> countdownText;
    int countDown = 5;

    void ContinueButtonPressed();
    void ChangeToRestartUI();

    void Wake() override;
    void OnEnabled() override;

private:
    dl::Sequence Countdown();
};
