// The in-game steering buttons and the hints over them: presses and releases of the
// two buttons become GameData's steering flags (the last button pressed steers, and
// letting it go hands steering back to the other one if still held); once driving
// starts the hints and the stage objective fade out, one step per frame.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class GameControlUI : public dl::Component {
public:
    float shownTutorialImagesMs = 0;  // seconds in Playing since the last reset
    std::vector<dl::Ref<dl::SceneObject>> TutorialImg;
    std::vector<dl::Ref<dl::Image>> TutorialImages1;
    std::vector<dl::Ref<dl::Image>> TutorialImages2;
    dl::Ref<dl::Text> TutorialText1;
    dl::Ref<dl::Text> TutorialText2;
    dl::Ref<dl::Text> objectiveText;
    float fadeOutDelta = 0.02f;  // alpha per frame
    bool isConstantRightPress = false;
    bool isConstantLeftPress = false;
    std::vector<dl::Ref<dl::SceneObject>> fadeImgs;

    void PressedLeftButton();
    void ReleasedLeftButton();
    void PressedRightButton();
    void ReleasedRightButton();
    void ResetGameControlUI();

    void Wake() override;
    void Start() override;
    void OnEnabled() override { ResetGameControlUI(); }
    void OnDisabled() override;
    void FrameStep() override;
};
