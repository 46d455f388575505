// The stage-complete screen: from the moment its root is shown it announces the
// finished stage, starts the fly-by at 1.5 s, sets up and announces the next stage at
// 2.0 s, and 1.2 s after the fly-by reports its end returns the game to ReadyToPlay
// (which hides this screen). Hiding the screen ends its pending steps.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

class FlyByEffect;
class ShowText;

class StageSuccessUI : public dl::Component {
public:
    dl::Ref<dl::Text> stageCompleteTxt;
    dl::Ref<dl::Text> LevelTxt;
    float timeToShowStageComplete = 1.5f;
    float timeToShowNextStage = 0.5f;
    float currentTimeSinceEnable = 0;
    bool hasSetTheNextStage = false;
    dl::Ref<dl::SceneObject> flyByEffect;
    dl::Ref<FlyByEffect> flyByScript;
    dl::Ref<ShowText> stageCompleteScript;
    bool hasLaunchedFlyby = false;

    void dismissAndReset();

    void Start() override;
    void OnEnabled() override;
    void FrameStep() override;

private:
    void Announce(const std::string& text);
    dl::Sequence DismissLater();
    bool dismissScheduled_ = false;
};
