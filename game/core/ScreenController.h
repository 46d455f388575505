// What GameData needs of the screen controller: told after every state change so
// it can show the screens of the new state, and the level-success screen's reward
// hook for a rewarded car upgrade. The UI's UIHandler is one; GameData holds it
// as uiHandler and works without it.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

class ScreenController : public dl::Component {
public:
    virtual void GameStateChanged() = 0;
    // The level-success screen's CallbackFromRewardedVideoSuccess (starts the car upgrade).
    virtual void CallbackFromRewardedVideoSuccess() = 0;
    // The start-up screen whose progress bar loading fills (mFadeOutScreen); may be null.
    virtual dl::SceneObject* FadeOutScreen() const = 0;
};
